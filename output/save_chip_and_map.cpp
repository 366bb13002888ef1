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

CRes ChipMaker::SaveChipAndMap(const std::string& chipPath, const std::string& mdtPath, const std::string& pwmPath,
                               const std::string& csvPath)
{
    if (!m_convImage.WriteBmp(chipPath)) return CRes::Failure(msg::kChipSaveFailed);
    if (!m_convImage.WriteMaskBmp(MaskPath(chipPath))) return CRes::Failure(msg::kChipSaveFailed);

    // All three are opened before any is written, so a file that cannot be opened
    // leaves the older versions of the others in place.
    platform::AtomicFile mdt;
    platform::AtomicFile pwm;
    platform::AtomicFile csv;
    if (!mdt.Open(mdtPath)) return CRes::Failure(msg::kMdtOpenFailed);
    if (!pwm.Open(pwmPath)) return CRes::Failure(msg::kPwmOpenFailed);
    if (!csv.Open(csvPath)) return CRes::Failure(msg::kCsvOpenFailed);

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

    if (!mdt.Write(files.mdt) || !mdt.Commit()) return CRes::Failure(msg::kMdtOpenFailed);
    if (!pwm.Write(files.pwm) || !pwm.Commit()) return CRes::Failure(msg::kPwmOpenFailed);
    if (!csv.Write(files.csv) || !csv.Commit()) return CRes::Failure(msg::kCsvOpenFailed);
    return CRes::Success();
}
