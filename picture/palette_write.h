#pragma once
#include <optional>
#include <string>
#include <vector>

#include "picture/bmp_format.h"

// The palette files the builder writes, told by the name's extension.
enum class PaletteFormat { Gpl, Pal, Png, Bmp };
std::optional<PaletteFormat> PaletteFormatOf(const std::string& path);

// The whole file: GIMP's text (named `name`), JASC's, or an indexed picture 16 pixels wide,
// a row per block, each pixel its own entry. Empty when it cannot be made.
std::string EncodePalette(const std::vector<RgbQuad>& colours, PaletteFormat format, const std::string& name);
