#pragma once
#include <string>

#include "convert/reverse.h"
#include "core/CRes.h"
#include "picture/DibImage.h"

// A picture's width from its headers, indexed or truecolour, with the loaders' messages.
CRes ReadPictureWidth(const std::string& path, int& width);
// A source picture read through a palette file as the loaders take it, with their messages.
CRes LoadSourcePicture(const std::string& path, DibImage& out, const std::string& palette);

// A run's map file, read as a map `columns` cells wide.
CRes ReadRunMap(const std::string& mapPath, int columns, reverse::StageMap& cells);

// A run's chip image, indexed as the stage needs it.
CRes ReadRunChip(const std::string& chipPath, DibImage& chip);

// A run's chip image and its map, drawn back into the stage picture.
CRes DrawRunOutputs(const std::string& chipPath, const reverse::StageMap& cells, DibImage& stage);
