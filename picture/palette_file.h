#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/CRes.h"
#include "picture/bmp_format.h"

// A text palette larger than this is refused unread: 256 colour lines need a few KiB.
inline constexpr std::size_t kMaxPaletteTextBytes = 1u << 20;

// The colours of a palette file, in its order (at most 256), or the failure.
struct PaletteFile {
    CRes result;
    std::vector<RgbQuad> colours;
};

// A GIMP palette ("GIMP Palette") or a JASC palette ("JASC-PAL"), told apart by the first
// line; a failure names the line. No path in the message: the caller adds it.
PaletteFile ParsePaletteText(std::string_view text);

// A palette from a file: an indexed BMP or PNG gives its colour table (the entries the file
// itself holds), anything else is read as a text palette. A failure's second line is the path.
PaletteFile ReadPaletteFile(const std::string& path);

// The name the status line shows: the file name without its folder.
std::string PaletteDisplayName(const std::string& path);
