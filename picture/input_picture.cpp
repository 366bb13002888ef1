#include "picture/input_picture.h"

#include "platform/fs.h"
#include "text/messages.h"

CRes ReadInputPicture(DibImage& image, const std::string& path, const PaletteMap* palette)
{
    int error = 0;
    PaletteMiss miss;
    const PictureRead read = palette ? image.ReadPicture(path, *palette, miss, &error)
                                     : image.ReadPicture(path, &error);
    if (read == PictureRead::Unreadable)
        return error != 0 ? CRes::Failure(msg::kBitmapReadFailed, platform::ErrorDetail(path, error))
                          : CRes::Failure(msg::kBitmapReadFailed);
    if (read == PictureRead::NotInPalette)
        return CRes::Failure(msg::Format(msg::kColourNotInPalette, miss.x, miss.y, miss.rgb).c_str(), path);
    if (read == PictureRead::NotIndexed || image.BitCount() > 8) {
        image.Release();
        return CRes::Failure(msg::kTooManyColours, msg::kNotIndexedHint);
    }
    return CRes::Success();
}
