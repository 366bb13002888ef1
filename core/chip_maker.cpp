/*
 * Carries one conversion from loaded picture to written outputs. It holds a source picture, a
 * converted picture and the footing data, and passes them with m_bgMap to free functions that do
 * the writing. LoadSourceBmp() also blanks the converted picture, so a preset has to be loaded
 * after the source. Hard errors come back as a CRes, while lesser ones are added to m_warnings.
 */
#include "ChipMaker.h"

#include <cstdio>

#include "convert/code_image.h"
#include "convert/footing_csv.h"
#include "core/messages.h"
#include "output/definition_image.h"
#include "output/save_chip_and_map.h"
#include "platform/fs.h"

namespace {

// The read-failure message, with where and why when the system gave a reason.
CRes ReadFailure(const std::string& path, int error)
{
    return error != 0 ? CRes::Failure(msg::kBitmapReadFailed, platform::ErrorDetail(path, error))
                      : CRes::Failure(msg::kBitmapReadFailed);
}

} // namespace

bool CodeImageFits(int width, int height)
{
    // The code image doubles both sides at 24 bits, behind 54 header bytes: a 256 x 256 source
    // gives 1536 * 512 + 54 = 786,486. The width is widened before doubling so that it cannot
    // overflow an int.
    const std::uint64_t bytes =
        54 + RowBytesFor(2 * static_cast<std::int64_t>(width), 24) * 2 * static_cast<std::uint64_t>(height);
    return width >= 0 && height >= 0 && bytes <= kMaxCodeImageBytes;
}

ChipMaker::~ChipMaker() { Reset(); }

void ChipMaker::Init()
{
    Reset();
    m_nDefCount = 0;
}

// Frees the two pictures and nothing else: the pattern count, footing data and warnings stay.
void ChipMaker::Reset()
{
    m_srcImage.Release();
    m_convImage.Release();
}

CRes ChipMaker::LoadSourceBmp(const std::string& path)
{
    int error = 0;
    const PictureRead read = m_srcImage.ReadPicture(path, &error);
    if (read == PictureRead::Unreadable) return ReadFailure(path, error);
    // A BMP of more than 8 bits can read as Ok, so the depth is tested here as well.
    if (read == PictureRead::NotIndexed || m_srcImage.BitCount() > 8) {
        m_srcImage.Release();
        return CRes::Failure(msg::kTooManyColours);
    }
    // Refused now, not after a long build: the code image must fit BMP's size fields.
    if (!CodeImageFits(m_srcImage.Width(), m_srcImage.Height())) {
        m_srcImage.Release();
        return CRes::Failure(msg::kSourceTooLarge);
    }
    if (m_srcImage.m_bTruncated) m_warnings.push_back(msg::kBitmapShortWarning + ("\n" + path));
    return PrepareImages();
}

CRes ChipMaker::LoadPresetBmp(const std::string& path)
{
    int error = 0;
    const PictureRead read = m_convImage.ReadPicture(path, &error);
    if (read == PictureRead::Unreadable) return ReadFailure(path, error);
    if (read == PictureRead::NotIndexed || m_convImage.BitCount() > 8) {
        m_convImage.Release();
        return CRes::Failure(msg::kTooManyColours);
    }
    if (m_convImage.Width() > 256 || m_convImage.Height() > 256) {
        m_convImage.Release();
        return CRes::Failure(msg::kPresetTooLarge);
    }
    return CRes::Success();
}

CRes ChipMaker::PrepareImages()
{
    m_nDefCount = 0;
    // 64 KiB: only a machine out of memory refuses it, and then no build can run.
    if (!m_convImage.Create(256, 256, 8)) return CRes::Failure(msg::kInitFailed);
    return CRes::Success();
}

std::string ChipMaker::GetInfoText() const
{
    if (!m_srcImage.m_bValid) return msg::kNotLoaded;
    char buf[160];
    // Division by 8 drops a part tile: a width of 130 shows as 16.
    std::snprintf(buf, sizeof buf, "サイズ：(%d, %d) 色数：%d, BGサイズ：(%d, %d)\n", m_srcImage.Width(),
                  m_srcImage.Height(), 1 << m_srcImage.BitCount(), m_srcImage.Width() / 8, m_srcImage.Height() / 8);
    return buf;
}

std::string ChipMaker::GetStatusText() const
{
    if (!m_convImage.m_bValid) return msg::kNotConverted;
    char buf[96];
    std::snprintf(buf, sizeof buf, "BGパターン数：%d", m_nDefCount);
    std::string text = buf;
    // Exceeding the limit is noted, not refused: 256 patterns show no remark, 257 do.
    if (m_nDefCount > 256) text += " ※BG最大定義数を超過";
    return text;
}

CRes ChipMaker::LoadFootingCsv(const std::string& path, CLogFile* log)
{
    FootingRead read = ReadFootingCsv(path, log);
    // Taken over before the result is looked at, so a failed read replaces the earlier footing
    // data too.
    m_footingMap = std::move(read.footingMap);
    m_footingKeys = std::move(read.footingKeys);
    for (std::string& w : read.warnings) m_warnings.push_back(std::move(w));
    return read.result;
}

CRes ChipMaker::MakeCodeImage(platform::ByteSink& out, const MismatchSet* mismatchSet, CLogFile* log)
{
    return WriteCodeImage(m_srcImage, m_bgMap, m_footingMap, mismatchSet, out, log);
}

// The :: is needed: inside the class the plain name finds this member, not the free function.
void ChipMaker::LogCodeCounts(CLogFile& log) const { ::LogCodeCounts(m_srcImage, m_bgMap, log); }

CRes ChipMaker::SaveChipAndMap(const MapSinks& sinks)
{
    return WriteChipAndMap(m_convImage, m_bgMap, MapWidth(), MapHeight(), m_footingMap, sinks);
}

CRes ChipMaker::SaveDefinitionImage(platform::ByteSink& out) { return WriteDefinitionImage(m_convImage, out); }
