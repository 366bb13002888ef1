#pragma once
#include <string>

namespace platform {

// The desktop's own choice of user-interface language as a language code ("ja", "en"),
// where the system keeps one apart from the environment (Windows); "" elsewhere.
std::string UiLanguage();

} // namespace platform
