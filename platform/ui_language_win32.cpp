/*
 * Tells a Japanese Windows interface from all others, which count as English.
 */
#include <windows.h>

#include "platform/ui_language.h"

std::string platform::UiLanguage()
{
    // The sublanguage is masked off first: 0x0411 gives 0x11, LANG_JAPANESE.
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE ? "ja" : "en";
}
