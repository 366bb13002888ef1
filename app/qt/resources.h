#pragma once
#include <QFont>
#include <QIcon>

namespace vardune_qt {

// Icon 128: the 32x32 and 16x16 images, and the larger renders desktops ask for.
QIcon AppIcon();
// The dialogs' font: a Japanese gothic face when one is installed.
QFont DialogFont();

} // namespace vardune_qt
