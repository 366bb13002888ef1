#pragma once
#include <string>

#include "core/CRes.h"
#include "core/DibImage.h"

// A source picture as the loaders take it, with their messages.
CRes LoadSourcePicture(const std::string& path, DibImage& out);

// The chip image and map file of a run, drawn back into the stage picture.
CRes DrawRunOutputs(const std::string& chipPath, const std::string& mapPath, int columns, DibImage& stage);
