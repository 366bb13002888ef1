#include "convert/annotation.h"
#include "convert/digit_font.h"
#include "core/ChipMaker.h"
#include "core/messages.h"

CRes ChipMaker::SaveDefinitionImage(const std::string& defPath)
{
    DibImage picture;
    picture.Create(2 * m_convImage.Width(), 2 * m_convImage.Height(), 24);
    picture.BeginEdit();
    annotation::DrawDoubled(m_convImage, picture);
    annotation::DrawCellGrid(picture);

    // Slots always count sixteen groups per group row, so a chip image narrower than
    // 256 pixels labels each cell with the number of the slot it holds.
    for (int gy = 0; gy < m_convImage.Height() / 16; ++gy) {
        const std::uint32_t colour = gy < 4 ? kBlue : kRed;
        for (int gx = 0; gx < m_convImage.Width() / 16; ++gx) {
            const int n = 4 * (gy * 16 + gx);
            DrawPatternNumber(n, 2 * gx, 2 * gy, picture, colour);
            DrawPatternNumber(n + 1, 2 * gx, 2 * gy + 1, picture, colour);
            DrawPatternNumber(n + 2, 2 * gx + 1, 2 * gy, picture, colour);
            DrawPatternNumber(n + 3, 2 * gx + 1, 2 * gy + 1, picture, colour);
        }
    }
    picture.EndEdit();
    const bool written = picture.WriteBmp(defPath);
    picture.Release();
    return written ? CRes::Success() : CRes::Failure(msg::kDefinitionImageSaveFailed);
}

CRes ChipMaker::DrawPatternNumber(int n, int cx, int cy, DibImage& picture, std::uint32_t colour) const
{
    if (n == 0) return CRes::Success();
    digit_font::DrawDigit(picture, 16 * cx + 1, 16 * cy + 3, (n >> 4) & 15, colour);
    digit_font::DrawDigit(picture, 16 * cx + 7, 16 * cy + 3, n & 15, colour);
    return CRes::Success();
}
