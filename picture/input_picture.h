#pragma once
#include <string>

#include "core/CRes.h"
#include "picture/DibImage.h"
#include "picture/palette_map.h"

// A picture read as the input of a road (the source, a preset, reverse's --source), with
// the refusals every road gives alike: unreadable (with the system's reason), a colour the
// palette lacks (with its place), or not indexed (with the hint to give a palette).
// palette: truecolour pictures are read through it; nullptr: they are refused.
CRes ReadInputPicture(DibImage& image, const std::string& path, const PaletteMap* palette);
