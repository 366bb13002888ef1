#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ChipMaker.h"
#include "platform/surface.h"

// The three views of the window. Nothing is drawn ahead: a host paints the part of a view
// in sight from the engine's picture at the view's zoom, so a host without a screen (the
// command line) draws nothing, and no view keeps a copy of its whole picture.
// A rectangle in pixels (left and top inclusive).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

namespace views {

enum class View { Source, Chip, Palette };
inline constexpr int kViewCount = 3;

// Screen pixels per picture pixel as up / down; one of them is 1. A reduction shows every
// down-th pixel of every down-th row; an enlargement makes each pixel an up x up square.
struct Scale {
    int up = 1;
    int down = 1;
    bool operator==(const Scale&) const = default;
};

// The zoom box's choices: 0 is Fit, then the steps from 1/8 to 8x.
inline constexpr Scale kSteps[] = {{1, 8}, {1, 4}, {1, 2}, {1, 1}, {2, 1}, {3, 1},
                                   {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}};
inline constexpr int kStepCount = static_cast<int>(std::size(kSteps));
inline constexpr int kFit = 0;
inline constexpr int kChoiceCount = 1 + kStepCount;
// The choice's text in the zoom box, from the catalogue.
std::string ChoiceText(int choice);

// Screen pixels a picture of `side` pixels takes at the scale (a reduction keeps the last
// partial step), and the mapping both ways between picture and screen pixels.
int ScreenSide(int side, Scale s);
int ToScreen(int picture, Scale s);
int ToPicture(int screen, Scale s);
// The scale of a choice for a w x h picture in a viewW x viewH view: Fit is the largest
// step at which the whole picture shows (the smallest step when none does).
Scale ScaleOf(int choice, int w, int h, int viewW, int viewH);

// What a view shows: a picture by its pixels (0x00RRGGBB); empty when there is none.
struct Picture {
    int width = 0;
    int height = 0;
    std::function<std::uint32_t(int x, int y)> at;
    bool Empty() const { return width <= 0 || height <= 0; }
};
// The source, the chip image, and a swatch grid of the chip image's colour table (16
// entries a row, 8x8 pixels each, as many rows as the source's bit count has colours, 16 at
// most). A chip image whose source is gone (its load failed) is not shown.
Picture PictureOf(const ChipMaker& cm, View view);

// Drawn over a view's picture: the outline of a rectangle in picture pixels, one screen
// pixel wide, `inset` screen pixels inside the rectangle (so marks of one cell nest).
struct Mark {
    Rect rect;
    std::uint32_t rgb = 0xFFFFFF;
    int inset = 0;
};
// The borders of `cell` x `cell` picture pixels, dotted black and white so they show on
// any colour; 0: none.
struct Grid {
    int cell = 0;
};

// The part in sight: `area` in screen pixels of the scaled picture (its top-left the
// scroll position), black outside the picture, marks drawn over it.
platform::Surface Render(const Picture& picture, Scale s, const Rect& area, const std::vector<Mark>& marks = {},
                         Grid grid = {});

// A view's picture at its scale: the screen pixels it takes (what a host scrolls over).
struct Layout {
    Scale scale;
    int contentW = 0;
    int contentH = 0;
    bool operator==(const Layout&) const = default;
};
// The picture pixel under a point of the scaled picture; false outside it.
bool PictureAt(const Layout& layout, int contentX, int contentY, int& x, int& y);

// One view's state in a window: its zoom choice, its marks, and the last layout and frame
// it showed, which it shows again while a step changes the engine (frozen). A frame is only
// the part in sight.
class Pane {
public:
    int Choice() const { return m_choice; }
    void SetChoice(int choice) { m_choice = choice >= 0 && choice < kChoiceCount ? choice : kFit; }
    // The view's picture in a viewW x viewH view at the pane's choice.
    const Layout& LayOut(const ChipMaker& cm, View view, int viewW, int viewH);
    // The frame for `area` (screen pixels of the scaled picture, from the scroll position).
    const platform::Surface& Paint(const ChipMaker& cm, View view, const Rect& area);
    void Freeze(bool frozen) { m_frozen = frozen; }
    // The layout last laid out (what the host shows).
    const Layout& Shown() const { return m_layout; }
    // The picture is being replaced: show black until it is drawn again.
    void Blank()
    {
        m_frame = platform::Surface();
        m_layout = Layout();
    }
    // What is drawn over the view's picture (picture pixels): the grid, then the marks.
    std::vector<Mark> marks;
    Grid grid;

private:
    int m_choice = kFit;
    bool m_frozen = false;
    Layout m_layout;
    platform::Surface m_frame;
};

using Panes = std::array<Pane, kViewCount>;
inline Pane& PaneOf(Panes& panes, View v) { return panes[static_cast<std::size_t>(v)]; }

// The engine's loads with what they show: the view of the picture being replaced shows
// black while it loads, and a failed source load leaves nothing to show. The reading and
// decoding goes through run (a window's worker thread).
using StepRunner = std::function<CRes(const std::function<CRes()>&)>;
CRes LoadSource(ChipMaker& cm, const std::string& path, Panes& panes, const StepRunner& run = {});
CRes LoadPreset(ChipMaker& cm, const std::string& path, Panes& panes, const StepRunner& run = {});

} // namespace views
