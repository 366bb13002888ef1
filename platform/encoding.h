#pragma once
#include <string>
#include <string_view>

namespace platform {

// CP932 is the code page of the log; everything in memory is UTF-8.
// Characters with no counterpart become '?', so a conversion never fails.
std::string Utf8ToCp932(std::string_view utf8);
std::string Cp932ToUtf8(std::string_view cp932);

// Text-mode line ends on every OS: each "\n" becomes "\r\n".
std::string ToTextFile(std::string_view text);

// Upper-cases a-z and full-width ａ-ｚ, the letters the code page's rule maps.
std::string ToUpperLetters(std::string_view utf8);

} // namespace platform
