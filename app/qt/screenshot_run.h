#pragma once

// A scripted run for scripts/screenshot.sh only: fills the fields from VARDUNE_SHOT_*
// variables, loads and converts, and saves a grab of the window. Not a user feature.
namespace vardune_qt {

bool ScreenshotRequested();
int RunScreenshot();

} // namespace vardune_qt
