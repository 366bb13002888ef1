#include "engine/ChipMaker.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "convert/footing_csv.h"
#include "output/annotation.h"
#include "output/code_image.h"
#include "output/definition_image.h"
#include "output/save_chip_and_map.h"
#include "picture/input_picture.h"
#include "platform/fs.h"
#include "text/messages.h"

namespace {

// The first colour-table entry both pictures have that differs; -1 when none does.
int FirstTableDifference(const DibImage& a, const DibImage& b)
{
    if (!a.IsValid() || !b.IsValid()) return -1;
    const std::size_t n = std::min(
        {a.ColorTable().size(), b.ColorTable().size(), std::size_t{1} << a.BitCount(), std::size_t{1} << b.BitCount()});
    for (std::size_t i = 0; i < n; ++i) {
        const RgbQuad& x = a.ColorTable()[i];
        const RgbQuad& y = b.ColorTable()[i];
        if (x.rgbRed != y.rgbRed || x.rgbGreen != y.rgbGreen || x.rgbBlue != y.rgbBlue) return static_cast<int>(i);
    }
    return -1;
}

// An RLE run or deflate gives at most a few hundred pixel bytes per file byte for real
// pictures; far more means a picture that is nearly all one value, and outputs that may
// be gigabytes. Read as it is, but said.
constexpr std::uint64_t kPlausibleExpansion = 1000;

std::string FarLargerWarning(const DibImage& picture, std::uint64_t fileBytes, const std::string& path)
{
    const std::string file = std::to_string(fileBytes);
    const std::string pixels = std::to_string(picture.DecodedBytes());
    std::vector<char> text(std::string_view(msg::kPictureFarLargerThanFile).size() + file.size() + pixels.size() + 32);
    std::snprintf(text.data(), text.size(), msg::kPictureFarLargerThanFile, file.c_str(), picture.Width(),
                  picture.Height(), pixels.c_str());
    return text.data() + ("\n" + path);
}

// The first entry of an indexed picture's own table that differs from the palette's; -1
// when every entry both have agrees (a picture of fewer colours may use the first ones).
int FirstPaletteDifference(const DibImage& picture, const PaletteMap& palette)
{
    const std::vector<RgbQuad>& table = picture.ColorTable();
    const std::size_t n = std::min(
        {table.size(), palette.Colours().size(), static_cast<std::size_t>(std::max(picture.FileColorCount(), 0))});
    for (std::size_t i = 0; i < n; ++i)
        if (ToRgb(table[i]) != ToRgb(palette.Colours()[i])) return static_cast<int>(i);
    return -1;
}

} // namespace

bool CodeImageFits(int width, int height)
{
    return width >= 0 && height >= 0 && annotation::DoubledFileBytes(width, height) <= kMaxCodeImageBytes;
}

void ChipMaker::Init()
{
    Reset();
    m_nDefCount = 0;
    m_nFirstNew = 0;
}

void ChipMaker::Reset()
{
    m_srcImage.Release();
    m_convImage.Release();
}

CRes ChipMaker::ReadInput(DibImage& image, const std::string& path, bool preset)
{
    PictureRead read = PictureRead::Ok;
    const CRes res = ReadInputPicture(image, path, m_palette ? &*m_palette : nullptr, preset, &read);
    if (!preset) m_bSourceNeedsPalette = read == PictureRead::NotIndexed;
    if (!res.m_bOK) return res;
    // Read as it is: the palette is for truecolour pictures, but the user may have meant it.
    if (m_palette)
        if (const int at = FirstPaletteDifference(image, *m_palette); at >= 0)
            m_warnings.emplace_back(WarningKind::PaletteDiffers,
                                    msg::Format(msg::kWarnPaletteDiffers, at) + ("\n" + path));
    return CRes::Success();
}

CRes ChipMaker::LoadSourceBmp(const std::string& path)
{
    m_cellPatterns.clear(); // the cells told are the next build's
    if (CRes res = ReadInput(m_srcImage, path, false); !res.m_bOK) return res;
    // Refused now, not after a long build: the code image must fit BMP's size fields.
    if (!CodeImageFits(m_srcImage.Width(), m_srcImage.Height())) {
        m_srcImage.Release();
        return CRes::Failure(msg::kSourceTooLarge);
    }
    if (m_srcImage.IsTruncated())
        m_warnings.emplace_back(WarningKind::PixelDataShort, msg::kBitmapShortWarning + ("\n" + path));
    const int w = m_srcImage.Width();
    const int h = m_srcImage.Height();
    if (w % 8 != 0 || h % 8 != 0)
        m_warnings.emplace_back(WarningKind::EdgeDropped, msg::Format(msg::kWarnEdgeDropped, w, h, w % 8, h % 8));
    const auto fileBytes = platform::FileSize(path);
    // The decoded samples count: a 16-bit RGBA picture becomes an eighth of them in indices.
    if (fileBytes && m_srcImage.DecodedBytes() > kPlausibleExpansion * std::max<std::uint64_t>(*fileBytes, 1))
        m_warnings.emplace_back(WarningKind::PictureFarLarger, FarLargerWarning(m_srcImage, *fileBytes, path));
    return PrepareImages();
}

CRes ChipMaker::LoadPresetBmp(const std::string& path)
{
    if (CRes res = ReadInput(m_convImage, path, true); !res.m_bOK) return res;
    if (m_convImage.Width() > 256 || m_convImage.Height() > 256) {
        m_convImage.Release();
        return CRes::Failure(msg::kPresetTooLarge);
    }
    // The chip image takes the source's colours: a preset drawn in others changes colour.
    if (const int at = FirstTableDifference(m_srcImage, m_convImage); at >= 0)
        m_warnings.emplace_back(WarningKind::PresetPalette, msg::Format(msg::kWarnPresetPalette, at));
    return CRes::Success();
}

CRes ChipMaker::PrepareImages()
{
    m_nDefCount = 0;
    m_nFirstNew = 0;
    // 64 KiB: only a machine out of memory refuses it, and then no build can run.
    if (!m_convImage.Create(256, 256, 8)) return CRes::Failure(msg::kInitFailed);
    return CRes::Success();
}

std::string ChipMaker::GetInfoText() const
{
    if (!m_srcImage.IsValid()) return msg::kNotLoaded;
    return msg::Format(msg::kInfoFormat, m_srcImage.Width(), m_srcImage.Height(), 1 << m_srcImage.BitCount(),
                       m_srcImage.Width() / 8, m_srcImage.Height() / 8);
}

std::string ChipMaker::GetStatusText() const
{
    if (!m_convImage.IsValid()) return msg::kNotConverted;
    std::string text = msg::Format(msg::kStatusFormat, m_nDefCount);
    if (m_nDefCount > 256) text += msg::kStatusOver256;
    return text;
}

CRes ChipMaker::LoadFootingCsv(const std::string& path, CLogFile* log)
{
    FootingRead read = ReadFootingCsv(path, log);
    m_footingMap = std::move(read.footingMap);
    m_footingKeys = std::move(read.footingKeys);
    for (std::string& w : read.warnings) m_warnings.emplace_back(WarningKind::FootingEntry, std::move(w));
    return read.result;
}

namespace {

std::uint64_t CodeImageWorkingBytes(const DibImage& source, int mapW, int mapH)
{
    return annotation::DoubledWorkingBytes(source.Width(), source.Height(), annotation::DefaultCutting())
           + static_cast<std::uint64_t>(mapW) * static_cast<std::uint64_t>(mapH);
}

CRes TooMuchMemory(std::uint64_t bytes)
{
    return CRes::Failure(msg::Format(msg::kWorkingMemoryTooLarge, std::to_string(bytes).c_str(),
                                     std::to_string(kMaxWorkingBytes).c_str()));
}

} // namespace

std::uint64_t ChipMaker::PlannedWorkingBytes(bool codeImage) const
{
    std::uint64_t bytes = m_srcImage.PixelBytes().size() + m_convImage.PixelBytes().size()
                          + BuildWorkingBytes(MapWidth(), MapHeight());
    if (codeImage) bytes += CodeImageWorkingBytes(m_srcImage, MapWidth(), MapHeight());
    return bytes;
}

CRes ChipMaker::CheckWorkingMemory(bool codeImage) const
{
    if (const std::uint64_t b = BuildWorkingBytes(MapWidth(), MapHeight()); b > kMaxWorkingBytes)
        return TooMuchMemory(b);
    if (const std::uint64_t b = CodeImageWorkingBytes(m_srcImage, MapWidth(), MapHeight());
        codeImage && b > kMaxWorkingBytes)
        return TooMuchMemory(b);
    return CRes::Success();
}

CRes ChipMaker::MakeCodeImage(platform::ByteSink& out, const MismatchSet* mismatchSet, CLogFile* log)
{
    if (CRes res = CheckWorkingMemory(true); !res.m_bOK) return res;
    return WriteCodeImage(m_srcImage, m_bgMap, m_footingMap, mismatchSet, out, log);
}

void ChipMaker::LogCodeCounts(CLogFile& log) const { ::LogCodeCounts(m_srcImage, m_bgMap, log); }

CRes ChipMaker::SaveChipAndMap(const MapSinks& sinks)
{
    return WriteChipAndMap(m_convImage, m_bgMap, MapWidth(), MapHeight(), m_footingMap, sinks);
}

CRes ChipMaker::SaveDefinitionImage(platform::ByteSink& out) { return WriteDefinitionImage(m_convImage, out); }
