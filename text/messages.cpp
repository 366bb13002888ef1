#include "text/messages.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace msg {

namespace {
Language g_language = Language::Japanese;
}

void UseLanguage(Language language)
{
    g_language = language;
    for (std::size_t i = 0; i < kCount; ++i)
        detail::current[i] = language == Language::English ? kCatalogue[i].en : kCatalogue[i].ja;
}

Language CurrentLanguage() { return g_language; }

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::vector<char> text(static_cast<std::size_t>(n > 0 ? n : 0) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    return text.data();
}

} // namespace msg
