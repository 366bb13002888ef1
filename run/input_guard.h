#pragma once
#include <string>
#include <vector>

#include "core/CRes.h"

// An input that is one of the outputs, by another spelling or through any link, would be
// emptied or replaced by the road that reads it: refused, naming the input. Paths that do
// not exist are no one's outputs yet.
CRes CheckInputsAreNotOutputs(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);
