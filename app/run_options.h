#pragma once
#include <bitset>
#include <string>

#include "run/run_files.h"

// What a run is given beside the dialog's fields, in one value for the load and convert
// roads: the command line fills it from its options, the window from what was dropped on it.
struct RunOptions {
    // Outputs left out (vardune-cli --skip): at most the two preview pictures, run::kCode
    // and run::kDef. A left-out file is neither written nor asked about; an older one stays.
    std::bitset<run::kFileCount> skip;
    // A warning ends the road as a failure; a convert run then writes nothing but its log.
    bool strict = false;
    // The palette file truecolour pictures are read through; empty: they are refused.
    std::string palette;
};
