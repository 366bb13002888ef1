#pragma once
#include <array>
#include <string>
#include <string_view>

#include "run/run_files.h"

// Path helpers of the dialog: output path composition and the auto-set cuts, on UTF-8
// text with platform::kSeparator (on Windows also '/' and drive colons where the cuts apply).
namespace paths {

// Every pair of consecutive separators becomes one; a run of n ends as n/2 rounded up.
std::string CleanSeparators(std::string_view path);

// dir + separator + name + suffix, then cleaned.
std::string ComposeOutputPath(std::string_view dir, std::string_view name, std::string_view suffix);

// The run's files (run/run_files.h), composed in the table's order.
using OutputPathSet = run::PathSet;
OutputPathSet ComposeOutputPaths(std::string_view dir, std::string_view name);

// The directory part, cut off before the last separator as the Windows shell does:
// a root keeps its separator ("/map.bmp" -> "/", "D:\map.bmp" -> "D:\"); no separator -> "".
std::string CutFileName(std::string_view path);

// The file-name part as PathFindFileName finds it (a trailing separator does not count).
std::string_view FindFileName(std::string_view path);

// The letters after the file name's last dot, lower-cased; "" for a name without one.
std::string LowerSuffix(std::string_view path);

// A picture the tool reads, told by the name alone: ".bmp", ".dib" or ".png" in any
// letter case. Dropped paths and the command line's arguments ask this question.
bool IsPicturePath(std::string_view path);

// Auto-set's own, looser test, kept as users know it: ".bmp" (or ".png") anywhere in the
// path, in any letter case, so "old.bmp/pic.png" and "b.bmp7" pass and "pic.gif" does not.
bool MentionsPictureSuffix(std::string_view path);

// The first decimal digit of the text, '0' when there is none.
char FirstDigit(std::string_view text);

} // namespace paths
