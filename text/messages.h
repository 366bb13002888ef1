#pragma once
#include <cstddef>
#include <string>

#include "text/format_attribute.h"

// The user-facing texts (UTF-8 in memory), each in Japanese and English: msg::kXxx is
// the text in the language in use, msg::ja::kXxx and msg::en::kXxx a fixed language.
// The texts are in messages.inc.
namespace msg {

enum class Language { Japanese, English };

namespace ja {
#define MSG(name, jaText, enText) inline constexpr const char* name = jaText;
#include "text/messages.inc"
#undef MSG
} // namespace ja

namespace en {
#define MSG(name, jaText, enText) inline constexpr const char* name = enText;
#include "text/messages.inc"
#undef MSG
} // namespace en

// Each entry's number, for tables that must be constant (kNone: no text).
enum class Id : std::size_t {
#define MSG(name, jaText, enText) name,
#include "text/messages.inc"
#undef MSG
    kNone
};
inline constexpr std::size_t kCount = static_cast<std::size_t>(Id::kNone);

namespace detail {
// The texts in use; written only by UseLanguage, read through the names below.
inline const char* current[kCount + 1] = {
#define MSG(name, jaText, enText) jaText,
#include "text/messages.inc"
#undef MSG
    ""};
} // namespace detail

// The text of an entry in the language in use; kNone gives "".
inline const char* Text(Id id) { return detail::current[static_cast<std::size_t>(id)]; }

#define MSG(name, jaText, enText) inline const char* const& name = detail::current[static_cast<std::size_t>(Id::name)];
#include "text/messages.inc"
#undef MSG

struct Entry {
    const char* name;
    const char* ja;
    const char* en;
};
inline constexpr Entry kCatalogue[] = {
#define MSG(name, jaText, enText) {#name, jaText, enText},
#include "text/messages.inc"
#undef MSG
};

// Chosen once at start-up, before any other thread runs; Japanese until then.
void UseLanguage(Language language);
Language CurrentLanguage();

// A catalogue text with printf conversions, filled in.
std::string Format(const char* format, ...) VARDUNE_PRINTF_FORMAT(1, 2);

} // namespace msg
