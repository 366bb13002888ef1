#pragma once
#include <string>
#include <vector>

// A make/ninja dependency rule "OUTPUTS: INPUTS" on one line, each name escaped as both
// read it (a space as "\ ", '#' as "\#", '$' as "$$"). Empty inputs are left out.
std::string DepfileRule(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);

// The rule written whole to `path` (a temporary file moved into place); "" or the failure.
std::string WriteDepfile(const std::string& path, const std::vector<std::string>& outputs,
                         const std::vector<std::string>& inputs);
