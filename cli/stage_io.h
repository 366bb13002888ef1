#pragma once
#include <optional>
#include <string>

#include "convert/reverse.h"
#include "core/CRes.h"
#include "picture/DibImage.h"

// A source picture as the loaders take it, with their messages; a truecolour one through
// the palette file when one is given.
CRes LoadSourcePicture(const std::string& path, DibImage& out, const std::optional<std::string>& palette = {});

// A run's map file, read as a map `columns` cells wide.
CRes ReadRunMap(const std::string& mapPath, int columns, reverse::StageMap& cells);

// A run's chip image and its map, drawn back into the stage picture.
CRes DrawRunOutputs(const std::string& chipPath, const reverse::StageMap& cells, DibImage& stage);
