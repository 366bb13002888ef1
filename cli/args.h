#pragma once
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "app/run_options.h"
#include "run/run_files.h"
#include "text/messages.h"

struct Command;
namespace CLI {
class App;
}

// The command line of vardune-cli, parsed without touching anything. Each command uses
// the fields its options fill.
struct CliArgs {
    enum class Action { Run, Help, Version };
    Action action = Action::Help;
    const Command* command = nullptr; // with Action::Run
    std::string helpText;             // a command's --help: what to print

    std::string source; // convert, info, verify: the source picture
    std::optional<std::string> outDir;
    std::optional<std::string> name;
    std::optional<std::string> preset;
    std::optional<std::string> footing;
    std::optional<std::string> palette; // truecolour pictures read through this palette
    std::string offset = "000";         // the window's start value
    bool matchBlock = false;
    bool autoSet = false;
    bool force = false;
    bool strict = false; // warnings end the run as failures
    bool quiet = false;
    bool json = false;                  // one JSON object on stdout instead of the texts
    bool cells = false;                 // info --json: each cell as the inspector sees it
    std::optional<std::string> depfile; // convert, build: the make/ninja rule of the run
    std::string setFile;                // build: the stage set file
    std::bitset<run::kFileCount> skip;  // --skip: outputs the run leaves out

    std::string chip, map;                // reverse: the run's chip image and map file
    int columns = 0;                      // reverse: the map's width, from --columns
    std::optional<std::string> widthFrom; // reverse: or from this picture (--source)
    std::string output;                   // reverse, palette: -o

    std::vector<std::string> pictures;     // palette: the pictures that share it
    std::optional<std::uint32_t> blank;    // palette: --blank
    int maxBlocks = 16;                    // palette: --max-blocks
    std::optional<std::string> indexedDir; // palette: --indexed-dir

    // The options' words as given, before they are checked and read into the fields above.
    struct Words {
        std::string outDir, name, preset, footing, offset, skip, columns, widthFrom, output, palette, depfile, blank,
            maxBlocks, indexedDir;
    } words;
};

// The options the dialog's roads run with, as the command line gives them.
RunOptions RunOptionsOf(const CliArgs& args);

// nullopt with a reason in `error` when the arguments are not a valid use.
std::optional<CliArgs> ParseArgs(const std::vector<std::string>& args, std::string& error);

// A whole hexadecimal number 0-3FF ("C0", "0xC0", "$C0") as the offset field's three digits.
std::optional<std::string> ParseOffset(const std::string& text);

// --skip's list ("code,def", either name alone) into `skip`; false with the usage error.
bool ParseSkip(const std::string& list, std::bitset<run::kFileCount>& skip, std::string& error);

// True when the option or argument `name` appeared on the command line.
bool Given(const CLI::App& app, const char* name);
// The word of an option that appeared; nullopt when it did not.
std::optional<std::string> Taken(const CLI::App& app, const char* name, const std::string& word);
// --offset read into `args.offset` when it appeared; "" or the usage error.
std::string TakeOffset(const CLI::App& app, CliArgs& args);

inline const char* const& kUsage = msg::kCliUsage;
extern const char* const kVersion;
