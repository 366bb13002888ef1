#pragma once
#include <string>

#include "convert/reverse.h"
#include "core/CRes.h"
#include "picture/DibImage.h"

// A source picture as the loaders take it, with their messages.
CRes LoadSourcePicture(const std::string& path, DibImage& out);

// A run's map file, read as a map `columns` cells wide.
CRes ReadRunMap(const std::string& mapPath, int columns, reverse::StageMap& cells);

// A run's chip image and its map, drawn back into the stage picture.
CRes DrawRunOutputs(const std::string& chipPath, const reverse::StageMap& cells, DibImage& stage);
