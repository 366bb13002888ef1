#include <cstdio>
#include <string>

#include "core/ChipMaker.h"
#include "core/messages.h"
#include "platform/fs.h"

namespace {

std::string MaskPath(const std::string& chipPath)
{
    return (chipPath.size() < 4 ? std::string() : chipPath.substr(0, chipPath.size() - 4)) + "_a.bmp";
}

// Byte 0: palBlock + 1 in bits 0-4, horizontal flip in bit 6, vertical flip in bit 7.
void AppendMdtRecord(std::string& out, BgMapEntry e)
{
    const int flip = e.flip();
    const int b0 = (e.palBlock() + 1) | ((flip & 2) << 5) | ((flip & 1) << 7);
    out.push_back(static_cast<char>(b0));
    out.push_back(static_cast<char>(e.code()));
}

void AppendCsvValue(std::string& out, int column, int footing)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%s%02d", column == 0 ? "" : ", ", footing);
    out += buf;
}

struct MapFiles {
    std::string mdt;
    std::string pwm;
    std::string csv;
};

} // namespace

// Every file is made beside its name and moved into place only when all five are
// complete, so a failed save leaves the user's older files as they were.
CRes ChipMaker::SaveChipAndMap(const std::string& chipPath, const std::string& mdtPath, const std::string& pwmPath,
                               const std::string& csvPath)
{
    const std::string chipBytes = m_convImage.EncodeBmp();
    const std::string maskBytes = m_convImage.EncodeMaskBmp();
    if (chipBytes.empty() || maskBytes.empty()) return CRes::Failure(msg::kChipSaveFailed);

    const int mapW = MapWidth();
    const int mapH = MapHeight();
    MapFiles files;
    for (int r = 0; r < mapH; ++r) {
        for (int c = 0; c < mapW; ++c) {
            const std::size_t k = static_cast<std::size_t>(r) * mapW + c;
            const BgMapEntry e = k < m_bgMap.size() ? m_bgMap[k] : BgMapEntry{};
            const int footing = FootingCodeOf(e);
            AppendMdtRecord(files.mdt, e);
            files.pwm.push_back(static_cast<char>(footing & 0xFF));
            AppendCsvValue(files.csv, c, footing);
        }
        files.csv += "\r\n";
    }

    const std::string maskPath = MaskPath(chipPath);
    struct Output {
        const std::string& path;
        const std::string& bytes;
        const char* failure;
        platform::AtomicFile file;
    };
    Output outputs[] = {
        {chipPath, chipBytes, msg::kChipSaveFailed, {}},
        {maskPath, maskBytes, msg::kChipSaveFailed, {}},
        {mdtPath, files.mdt, msg::kMdtOpenFailed, {}},
        {pwmPath, files.pwm, msg::kPwmOpenFailed, {}},
        {csvPath, files.csv, msg::kCsvOpenFailed, {}},
    };
    for (Output& o : outputs)
        if (!o.file.Open(o.path) || !o.file.Write(o.bytes)) return CRes::Failure(o.failure);
    for (Output& o : outputs)
        if (!o.file.Commit()) return CRes::Failure(o.failure);
    return CRes::Success();
}
