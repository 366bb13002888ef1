// A build without libpng (Windows, where our own decoder reads PNG): nothing is
// written as PNG.
#include "picture/png_format.h"

std::string EncodePng(const PngPicture&) { return {}; }

bool CanEncodePng() { return false; }
