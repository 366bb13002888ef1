#pragma once
#include <string>

#include "core/CRes.h"
#include "picture/DibImage.h"
#include "picture/palette_map.h"

// A loader's answer to a picture it could not take, the same on every road: the message,
// then the path (and the system's reason where it gave one); a colour the palette lacks
// with its place. A preset has its own text for a truecolour picture.
CRes PictureReadFailure(PictureRead read, const std::string& path, int error, const PaletteMiss& miss,
                        bool preset = false);

// A picture read as the input of a road (the source, a preset, reverse's --source).
// palette: truecolour pictures are read through it; nullptr: they are refused by their
// headers, their pixels unread. Refusals release the picture. `how`, when given, gets what
// the read found (NotIndexed for a truecolour picture without a palette).
CRes ReadInputPicture(DibImage& image, const std::string& path, const PaletteMap* palette, bool preset = false,
                      PictureRead* how = nullptr);
