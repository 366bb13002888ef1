#pragma once
#include <functional>
#include <string>

#include "engine/ChipMaker.h"
#include "platform/surface.h"

// The three views of the window, drawn from the engine's pictures whenever a command has
// changed them; painting only shows the surfaces, enlarged by a whole number (zoom).
// A rectangle in the window's client pixels (left and top inclusive).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

namespace views {

// The window's three view surfaces.
struct Targets {
    platform::Surface& src;
    platform::Surface& conv;
    platform::Surface& pal;
};

// A view keeps a source of at most this many pixels a side; a larger one is shrunk by the
// smallest whole divisor that fits, so a huge picture never needs four bytes a pixel.
inline constexpr int kMaxSourceSide = 4096;
// The largest zoom a host offers to choose.
inline constexpr int kMaxZoom = 8;

// The source 1:1 (or shrunk, see above), the chip image 1:1, and a swatch grid of the chip
// image's colour table, 16 entries a row, 8x8 pixels each, as many rows as the source's
// bit count has colours (16 at most). Each surface takes its picture's size. A chip image
// whose source is gone (its load failed) is not shown: nothing usable is loaded.
void Render(const ChipMaker& cm, const Targets& views);

// The engine's loads with what they show: the view of the picture being replaced empties
// first with the swatches of its table, and a failed source load empties every view.
// The reading and decoding goes through run (a window's worker thread); the views are
// cleared and drawn by the caller's thread.
using StepRunner = std::function<CRes(const std::function<CRes()>&)>;
CRes LoadSource(ChipMaker& cm, const std::string& path, const Targets& views, const StepRunner& run = {});
CRes LoadPreset(ChipMaker& cm, const std::string& path, const Targets& views, const StepRunner& run = {});

// Whole-number enlargement of a w x h picture in a viewW x viewH view: choice 0 is "fit",
// the largest factor that shows the whole picture, at least 1; any other choice is taken
// as it is, at most kMaxZoom. Pixels stay square and sharp.
int Zoom(int w, int h, int viewW, int viewH, int choice);

} // namespace views
