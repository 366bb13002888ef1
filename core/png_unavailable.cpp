// A build without libpng (the Windows command line for now): PNG files are recognised,
// and refused as unreadable; nothing is written as PNG.
#include "core/png_format.h"

bool IsPngSignature(std::string_view file) { return file.starts_with("\x89PNG\r\n\x1A\n"); }

PictureRead DecodePng(std::string_view, DecodedBmp&) { return PictureRead::Unreadable; }

std::string EncodePng(const PngPicture&) { return {}; }
