#include "cli/stage_io.h"

#include <cerrno>

#include "convert/reverse.h"
#include "platform/fs.h"
#include "text/messages.h"

namespace {

// Two bytes for each cell of the largest picture the readers accept.
constexpr std::uint64_t kMaxMapBytes = 2 * (kMaxPixelBytes / 64);

} // namespace

CRes LoadSourcePicture(const std::string& path, DibImage& out)
{
    // The loaders' texts, with the path and the system's reason as the dialog gives them.
    if (!platform::Exists(path)) return CRes::Failure(msg::kSourceOpenFailed, platform::ErrorDetail(path, ENOENT));
    int error = 0;
    const PictureRead read = out.ReadPicture(path, &error);
    if (read == PictureRead::Unreadable)
        return error != 0 ? CRes::Failure(msg::kBitmapReadFailed, platform::ErrorDetail(path, error))
                          : CRes::Failure(msg::kBitmapReadFailed);
    if (read == PictureRead::NotIndexed || out.BitCount() > 8) {
        out.Release();
        return CRes::Failure(msg::kTooManyColours);
    }
    return CRes::Success();
}

CRes ReadRunMap(const std::string& mapPath, int columns, reverse::StageMap& cells)
{
    std::string map;
    if (!platform::ReadFileBytes(mapPath, map, kMaxMapBytes)) return CRes::Failure(msg::kStageMapUnreadable, mapPath);
    return reverse::ReadMap(map, columns, cells);
}

CRes DrawRunOutputs(const std::string& chipPath, const reverse::StageMap& cells, DibImage& stage)
{
    DibImage chip;
    const PictureRead read = chip.ReadPicture(chipPath);
    if (read != PictureRead::Ok || chip.BitCount() > 8) return CRes::Failure(msg::kStageChipUnreadable, chipPath);
    return reverse::DrawStage(chip, cells, stage);
}
