// A build without a PNG decoder: PNG files are recognised, and refused as unreadable.
#include "picture/colour_rows.h"
#include "picture/png_format.h"

PictureRead DecodePng(std::string_view, DecodedPicture&) { return PictureRead::Unreadable; }

PictureRead DecodePng(platform::ByteSource&, DecodedPicture&) { return PictureRead::Unreadable; }

PictureRead DecodePng(platform::ByteSource&, DecodedPicture&, const PaletteMap&, PaletteMiss&)
{
    return PictureRead::Unreadable;
}

PictureRead DecodePng(platform::ByteSource&, DecodedPicture&, ColourRows&) { return PictureRead::Unreadable; }
