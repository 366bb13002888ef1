#pragma once

// A scripted run for scripts/screenshot.sh only: fills the fields from VARDUNE_SHOT_*
// variables, loads and converts (every overwrite question answered Yes), and saves a grab
// of the window to VARDUNE_SHOT_FILE. Built as vardune-shot, never installed.
namespace vardune_qt {

int RunScreenshot();

} // namespace vardune_qt
