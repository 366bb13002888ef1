/*
 * Turns the engine's pictures into the frames a window shows. PictureOf wraps a view's picture as
 * a size and a pixel function, ScaleOf picks the zoom step, and Render fills a frame for the part
 * in sight, then draws the grid and the marks over it. A Pane keeps its last layout and frame:
 * LayOut has to run before Paint, which takes its scale from that layout. While the pane is
 * frozen, both return what was kept without touching the engine.
 */
#include "app/views.h"

#include <algorithm>

#include "text/messages.h"

namespace views {

std::string ChoiceText(int choice)
{
    if (choice <= kFit || choice >= kChoiceCount) return msg::kZoomFit;
    const Scale s = kSteps[choice - 1];
    return s.down > 1 ? msg::Format(msg::kZoomFraction, s.down) : msg::Format(msg::kZoomFactor, s.up);
}

// Rounds up where ToScreen rounds down: 10 pixels at 1/4 take (10 + 3) / 4 = 3 screen pixels, the
// last of them showing picture pixel 8.
int ScreenSide(int side, Scale s) { return side <= 0 ? 0 : (side * s.up + s.down - 1) / s.down; }
int ToScreen(int picture, Scale s) { return picture * s.up / s.down; }
int ToPicture(int screen, Scale s) { return screen * s.down / s.up; }

Scale ScaleOf(int choice, int w, int h, int viewW, int viewH)
{
    if (choice > kFit && choice < kChoiceCount) return kSteps[choice - 1];
    if (w <= 0 || h <= 0) return {1, 1};
    // Goes down from 8x, so the first step that fits is the largest: a 100 x 50 picture in a 350 x
    // 200 view fails at 4x, being 400 wide, and gets 3x. Step 0 needs no test, as it is the answer
    // when nothing else fits.
    for (int i = kStepCount - 1; i > 0; --i)
        if (ScreenSide(w, kSteps[i]) <= viewW && ScreenSide(h, kSteps[i]) <= viewH) return kSteps[i];
    return kSteps[0];
}

namespace {

Picture Of(const DibImage& image)
{
    // The function refers to the image instead of copying it, so the Picture must not outlive the
    // image.
    return {image.Width(), image.Height(), [&image](int x, int y) { return ToRgb(image.GetPixelColor(x, y)); }};
}

// Entries the chip image's table lacks are black.
Picture Swatches(const DibImage& chip, int sourceBits)
{
    const int rows = std::min(1 << sourceBits, 16);
    const int entries = chip.BitCount() < 24 ? (1 << chip.BitCount()) : 0;
    return {128, 8 * rows, [&chip, entries](int x, int y) {
                // Pixel (20, 9) lies in row 1, column 2, so it shows entry 16 * 1 + 2 = 18.
                const int k = 16 * (y / 8) + x / 8;
                return k < entries ? ToRgb(chip.ColorTable()[static_cast<std::size_t>(k)]) : 0u;
            }};
}

// A mark's outline, one screen pixel wide, where it meets the frame.
void DrawMark(platform::Surface& frame, const Mark& m, Scale s, const Rect& area)
{
    const int l = ToScreen(m.rect.left, s) - area.left + m.inset;
    const int t = ToScreen(m.rect.top, s) - area.top + m.inset;
    // The right and bottom edges are made inclusive: a rectangle from 8 to 16 at 4x is outlined on
    // columns 32 and 63.
    const int r = ScreenSide(m.rect.right, s) - 1 - area.left - m.inset;
    const int b = ScreenSide(m.rect.bottom, s) - 1 - area.top - m.inset;
    if (l > r || t > b || r < 0 || b < 0 || l >= frame.width || t >= frame.height) return;
    for (int x = l; x <= r; ++x) {
        frame.Set(x, t, m.rgb);
        frame.Set(x, b, m.rgb);
    }
    for (int y = t; y <= b; ++y) {
        frame.Set(l, y, m.rgb);
        frame.Set(r, y, m.rgb);
    }
}

// A dotted line on each screen row and column where a cell starts, over the shown picture.
void DrawGrid(platform::Surface& frame, Grid grid, Scale s, const Rect& area, int shownW, int shownH)
{
    const auto starts = [&](int screen) {
        // Comparing cell numbers with the screen pixel before also works in a reduction, where the
        // cell's first picture pixel may be skipped. With cells of 8 at 3x, column 24 starts one:
        // it shows pixel 8, column 23 pixel 7.
        return screen == 0 || ToPicture(screen, s) / grid.cell != ToPicture(screen - 1, s) / grid.cell;
    };
    // The parity counts from the picture's corner, not the frame's, so the dots stay in place on
    // the picture when it scrolls.
    const auto dot = [&](int x, int y) { frame.Set(x, y, ((area.left + x + area.top + y) & 1) ? 0xFFFFFFu : 0u); };
    for (int x = 0; x < shownW; ++x)
        if (starts(area.left + x))
            for (int y = 0; y < shownH; ++y) dot(x, y);
    for (int y = 0; y < shownH; ++y)
        if (starts(area.top + y))
            for (int x = 0; x < shownW; ++x) dot(x, y);
}

} // namespace

Picture PictureOf(const ChipMaker& cm, View view)
{
    if (!cm.Source().IsValid()) return {};
    if (view == View::Source) return Of(cm.Source());
    if (!cm.Chip().IsValid()) return {};
    if (view == View::Chip) return Of(cm.Chip());
    return Swatches(cm.Chip(), cm.Source().BitCount());
}

platform::Surface Render(const Picture& picture, Scale s, const Rect& area, const std::vector<Mark>& marks, Grid grid)
{
    platform::Surface frame(std::max(area.Width(), 0), std::max(area.Height(), 0));
    if (picture.Empty()) return frame;
    const int shownW = std::min(ScreenSide(picture.width, s) - area.left, frame.width);
    const int shownH = std::min(ScreenSide(picture.height, s) - area.top, frame.height);
    for (int y = 0; y < shownH; ++y) {
        const int py = ToPicture(area.top + y, s);
        for (int x = 0; x < shownW; ++x) frame.Set(x, y, picture.at(ToPicture(area.left + x, s), py));
    }
    if (grid.cell > 0) DrawGrid(frame, grid, s, area, shownW, shownH);
    for (const Mark& m : marks) DrawMark(frame, m, s, area);
    return frame;
}

bool PictureAt(const Layout& layout, int contentX, int contentY, int& x, int& y)
{
    // A blanked pane has a content size of 0, so no point of it maps to a pixel.
    if (contentX < 0 || contentY < 0 || contentX >= layout.contentW || contentY >= layout.contentH) return false;
    x = ToPicture(contentX, layout.scale);
    y = ToPicture(contentY, layout.scale);
    return true;
}

const Layout& Pane::LayOut(const ChipMaker& cm, View view, int viewW, int viewH)
{
    if (m_frozen) return m_layout;
    const Picture picture = PictureOf(cm, view);
    const Scale s = ScaleOf(m_choice, picture.width, picture.height, viewW, viewH);
    m_layout = {s, ScreenSide(picture.width, s), ScreenSide(picture.height, s)};
    return m_layout;
}

const platform::Surface& Pane::Paint(const ChipMaker& cm, View view, const Rect& area)
{
    if (!m_frozen) m_frame = Render(PictureOf(cm, view), m_layout.scale, area, marks, grid);
    return m_frame;
}

CRes LoadSource(ChipMaker& cm, const std::string& path, Panes& panes, const StepRunner& run)
{
    // Blanking comes before the load because a frozen pane repeats its kept frame, which would be
    // the old picture.
    PaneOf(panes, View::Source).Blank();
    // The step holds references to cm and path, so run has to finish it before returning.
    const auto load = [&] { return cm.LoadSourceBmp(path); };
    return run ? run(load) : load();
}

CRes LoadPreset(ChipMaker& cm, const std::string& path, Panes& panes, const StepRunner& run)
{
    PaneOf(panes, View::Chip).Blank();
    // The swatches are drawn from the chip image's colour table, so this pane goes black together
    // with the chip's.
    PaneOf(panes, View::Palette).Blank();
    const auto load = [&] { return cm.LoadPresetBmp(path); };
    return run ? run(load) : load();
}

} // namespace views
