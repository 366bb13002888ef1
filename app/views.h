#pragma once
#include <functional>
#include <string>

#include "engine/ChipMaker.h"
#include "platform/surface.h"

// The three views of the window, drawn from the engine's pictures whenever a command has
// changed them; painting only shows the surfaces. A view whose picture is empty keeps
// what it showed (black once its picture's load cleared it).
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

// The source scaled by the view's height over its longer side, from the top-left corner;
// the chip image 1:1; and a swatch grid of the chip image's colour table, 16 entries a
// row, 8x8 pixels each, as many rows as the source's bit count has colours.
void Render(const ChipMaker& cm, const Targets& views);

// The engine's loads with what they show: the view of the picture being replaced turns
// black first, and a new source remakes the swatch sheet black before it is drawn.
// The reading and decoding goes through run (a window's worker thread); the views are
// cleared and drawn by the caller's thread.
using StepRunner = std::function<CRes(const std::function<CRes()>&)>;
CRes LoadSource(ChipMaker& cm, const std::string& path, const Targets& views, const StepRunner& run = {});
CRes LoadPreset(ChipMaker& cm, const std::string& path, const Targets& views, const StepRunner& run = {});

} // namespace views
