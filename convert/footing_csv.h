#pragma once
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/CRes.h"
#include "core/LogFile.h"

// What a footing CSV gives. On a refused field `result` says which, and the tables hold
// the fields read before it.
struct FootingRead {
    CRes result;
    std::unordered_map<int, int> footingMap;       // footing key -> code; a repeated key keeps its last code
    std::array<std::vector<int>, 256> footingKeys; // per code, its keys in file order
    std::vector<std::string> warnings;             // fields read, but maybe not as meant
};

// Reads footing CSV bytes; echoes what it read into the log, if any.
FootingRead ParseFootingCsv(std::string_view bytes, CLogFile* log);

// The file at `path`; an empty path reads as an empty file, without touching the log.
FootingRead ReadFootingCsv(const std::string& path, CLogFile* log);
