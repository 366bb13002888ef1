#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/CRes.h"
#include "core/bg_map.h"
#include "picture/DibImage.h"
#include "platform/byte_sink.h"

// The five files of the save step, each a sink the caller opened.
struct MapSinks {
    platform::ByteSink& chip;
    platform::ByteSink& mask;
    platform::ByteSink& mdt;
    platform::ByteSink& pwm;
    platform::ByteSink& csv;
};

// Writes the chip image, its mask and the three map files of a mapW x mapH row-major BG
// map (cells the map lacks are written as entry 0), with each cell's footing code.
CRes WriteChipAndMap(const DibImage& chip, const std::vector<BgMapEntry>& map, int mapW, int mapH,
                     const std::unordered_map<int, int>& footingMap, const MapSinks& sinks);

// The bytes of the _pworld.csv WriteChipAndMap writes for this map: its rows made by the same
// rule and counted, not kept.
std::uint64_t FootingCsvBytes(const std::vector<BgMapEntry>& map, int mapW, int mapH,
                              const std::unordered_map<int, int>& footingMap);
