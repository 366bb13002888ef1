#pragma once
#include <string>
#include <vector>

// Files given by Explorer ("open with", a drop on the icon) or the command line, made
// absolute; options are left to the command-line program.
std::vector<std::string> GivenFiles();
