#pragma once
#include "core/DibImage.h"

// The common ground of the code image and the definition image: a picture at twice its
// size with a black top row and left column for every 16x16 cell. Both draw into a
// 24-bit picture in edit mode; pixels outside it are skipped.
namespace annotation {

// Every pixel of `from` as a 2x2 block of `picture`.
void DrawDoubled(const DibImage& from, DibImage& picture);
void DrawCellGrid(DibImage& picture);

} // namespace annotation
