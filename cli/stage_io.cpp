#include "cli/stage_io.h"

#include <cerrno>

#include "convert/reverse.h"
#include "picture/input_picture.h"
#include "picture/palette_file.h"
#include "platform/fs.h"
#include "text/messages.h"

namespace {

// Two bytes for each cell of the largest picture the readers accept.
constexpr std::uint64_t kMaxMapBytes = 2 * (kMaxPixelBytes / 64);

} // namespace

CRes ReadPictureWidth(const std::string& path, int& width)
{
    // The loaders' texts, with the path and the system's reason as the dialog gives them.
    if (!platform::Exists(path)) return CRes::Failure(msg::kSourceOpenFailed, platform::ErrorDetail(path, ENOENT));
    int error = 0;
    int height = 0;
    const PictureRead read = DibImage::ReadSize(path, width, height, &error);
    return read == PictureRead::Ok ? CRes::Success() : PictureReadFailure(read, path, error, PaletteMiss{});
}

CRes LoadSourcePicture(const std::string& path, DibImage& out, const std::string& palette)
{
    // The loaders' texts, with the path and the system's reason as the dialog gives them.
    if (!platform::Exists(path)) return CRes::Failure(msg::kSourceOpenFailed, platform::ErrorDetail(path, ENOENT));
    PaletteFile file = ReadPaletteFile(palette);
    if (!file.result.m_bOK) return file.result;
    const PaletteMap map(std::move(file.colours));
    return ReadInputPicture(out, path, &map);
}

CRes ReadRunMap(const std::string& mapPath, int columns, reverse::StageMap& cells)
{
    platform::InputFile map;
    if (!map.Open(mapPath, kMaxMapBytes)) return CRes::Failure(msg::kStageMapUnreadable, mapPath);
    return reverse::ReadMap(map, columns, cells, mapPath);
}

CRes ReadRunChip(const std::string& chipPath, DibImage& chip)
{
    const PictureRead read = chip.ReadPicture(chipPath);
    if (read != PictureRead::Ok || chip.BitCount() > 8) return CRes::Failure(msg::kStageChipUnreadable, chipPath);
    return CRes::Success();
}

CRes DrawRunOutputs(const std::string& chipPath, const reverse::StageMap& cells, DibImage& stage)
{
    DibImage chip;
    const CRes read = ReadRunChip(chipPath, chip);
    return read.m_bOK ? reverse::DrawStage(chip, cells, stage) : read;
}
