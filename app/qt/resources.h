#pragma once
#include <QFont>
#include <QIcon>
#include <QRect>

#include "app/views.h"

namespace vardune_qt {

// Icon 128: the 32x32 and 16x16 images, and the larger renders desktops ask for.
QIcon AppIcon();
// The dialogs' font: a Japanese gothic face when one is installed.
QFont DialogFont();
// The shared layout's rectangles as Qt places them.
inline QRect QtRect(const Rect& r) { return {r.left, r.top, r.Width(), r.Height()}; }

} // namespace vardune_qt
