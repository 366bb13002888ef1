#pragma once
#include <string>

// An input read as it stands, but maybe not as meant: a stable kind for scripts and the
// text the user reads.
struct Warning {
    std::string kind;
    std::string text;
    bool operator==(const Warning&) const = default;
};
