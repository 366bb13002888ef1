#include "platform/ui_language.h"

// POSIX systems name the language in the environment only.
std::string platform::UiLanguage() { return {}; }
