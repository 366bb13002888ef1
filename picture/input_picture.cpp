/*
 * Reads one input picture and turns each way the read can fail into a worded result.
 * ReadInputPicture settles the outcome first, then hands it with the path, error code and missing
 * colour to PictureReadFailure, which only picks the text and touches no picture.
 */
#include "picture/input_picture.h"

#include "platform/fs.h"
#include "text/messages.h"

CRes PictureReadFailure(PictureRead read, const std::string& path, int error, const PaletteMiss& miss, bool preset)
{
    switch (read) {
    case PictureRead::Ok: return CRes::Success();
    case PictureRead::NotInPalette: {
        const std::string text = msg::Format(msg::kColourNotInPalette, miss.x, miss.y, miss.rgb) + "\n" + path;
        const int x = static_cast<int>(miss.x), y = static_cast<int>(miss.y);
        // The cell comes from whole division by 8: a miss at pixel 19, 42 is reported as cell 2,
        // 5, with the pixel itself beside it.
        return CRes::FailureAt(text.c_str(), FailurePlace{x / 8, y / 8, x, y});
    }
    case PictureRead::NotIndexed:
        return preset ? CRes::Failure(msg::kPresetNotIndexed, path)
                      : CRes::Failure(msg::kTooManyColours, msg::kNotIndexedHint);
    case PictureRead::TooLarge: return CRes::Failure(msg::kPictureTooLarge, path);
    case PictureRead::Pixels64: return CRes::Failure(msg::kPicture64Bits, path);
    case PictureRead::Unreadable: break;
    }
    // With where and why when the system gave a reason.
    return error != 0 ? CRes::Failure(msg::kBitmapReadFailed, platform::ErrorDetail(path, error))
                      : CRes::Failure(msg::kBitmapReadFailed);
}

CRes ReadInputPicture(DibImage& image, const std::string& path, const PaletteMap* palette, bool preset,
                      PictureRead* how)
{
    int error = 0;
    PaletteMiss miss;
    PictureRead read = palette ? image.ReadPicture(path, *palette, miss, &error)
                               : image.ReadIndexedPicture(path, &error);
    if (read == PictureRead::Ok && image.BitCount() > 8) read = PictureRead::NotIndexed;
    // Set after the depth check above, so the caller gets the corrected outcome, on success as
    // well as on refusal.
    if (how) *how = read;
    if (read == PictureRead::Ok) return CRes::Success();
    image.Release();
    return PictureReadFailure(read, path, error, miss, preset);
}
