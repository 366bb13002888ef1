#include "text/language.h"

#include <cstdlib>
#include <string_view>

#include "platform/ui_language.h"

namespace msg {

namespace {

// A locale or language name: "ja_JP.UTF-8", "en", "C.UTF-8", or LANGUAGE's list "de:en".
Language FromName(std::string_view name)
{
    name = name.substr(0, name.find(':'));
    const std::string_view bare = name.substr(0, name.find('.'));
    if (bare.empty() || bare == "C" || bare == "POSIX" || name.substr(0, 2) == "ja") return Language::Japanese;
    return Language::English;
}

} // namespace

Language ChooseLanguage(const EnvLookup& getenv, const std::string& uiLanguage)
{
    const char* forced = getenv("VARDUNE_LANG");
    if (forced && std::string_view(forced) == "ja") return Language::Japanese;
    if (forced && std::string_view(forced) == "en") return Language::English;
    if (!uiLanguage.empty()) return FromName(uiLanguage);
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value && *value) return FromName(value);
    }
    return Language::Japanese;
}

void UseUserLanguage()
{
    UseLanguage(ChooseLanguage([](const char* name) { return std::getenv(name); }, platform::UiLanguage()));
}

} // namespace msg
