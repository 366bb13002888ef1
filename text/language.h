#pragma once
#include <functional>
#include <string>

#include "text/messages.h"

namespace msg {

using EnvLookup = std::function<const char*(const char*)>;

// VARDUNE_LANG=ja|en first; then the system's interface language when it has one
// (`uiLanguage`, Windows); else the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that
// is set. Japanese for ja*, C, POSIX or nothing set; English for any other language.
Language ChooseLanguage(const EnvLookup& getenv, const std::string& uiLanguage);

// The same for this process, put in use.
void UseUserLanguage();

} // namespace msg
