#pragma once
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "run/run_files.h"

// A stage set file (TOML), read and checked whole before any stage runs. Paths in it are
// relative to the set file's folder and are kept here joined to it.
struct SetStage {
    int line = 0; // of its [[stage]] header
    std::string source;
    std::string name;
    std::optional<std::string> footing; // "" : no footing codes
    std::optional<std::string> offset;  // three hex digits, when the stage gives its own
    int offsetLine = 0;
};

struct StageSet {
    std::string path; // the set file as given
    std::string outDir;
    std::optional<std::string> palette;
    std::optional<std::string> preset; // the first stage's
    std::string offset = "000";        // the first stage's, three hex digits
    bool matchBlock = false;
    bool strict = false;
    std::bitset<run::kFileCount> skip;
    std::vector<SetStage> stages;
};

// nullopt with the message in `error` (naming the file and the line) when the file cannot
// be read, is not TOML, or holds what a set cannot.
std::optional<StageSet> ReadStageSet(const std::string& path, std::string& error);

// The set file's own folder joined to a path written in it (an absolute one stays).
std::string InSetFolder(const std::string& setPath, const std::string& path);
