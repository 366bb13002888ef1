// A build without a PNG decoder: PNG files are recognised, and refused as unreadable.
#include "core/png_format.h"

PictureRead DecodePng(std::string_view, DecodedBmp&) { return PictureRead::Unreadable; }

PictureRead DecodePng(platform::ByteSource&, DecodedBmp&) { return PictureRead::Unreadable; }

PictureRead DecodePng(platform::ByteSource&, DecodedBmp&, const PaletteMap&, PaletteMiss&)
{
    return PictureRead::Unreadable;
}
