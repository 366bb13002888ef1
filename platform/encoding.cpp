/*
 * Edits UTF-8 without a full decode, since bytes below 0x80 never occur inside a longer character.
 */
#include "encoding.h"

namespace platform {

std::string ToTextFile(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        // A "\r" already there is kept, so "\r\n" comes out as "\r\r\n".
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

std::string ToUpperLetters(std::string_view utf8)
{
    std::string out(utf8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 'a' + 'A');
        } else if (c == 0xEF && i + 2 < out.size()) {
            // U+FF41..U+FF5A (ａ..ｚ) -> U+FF21..U+FF3A (Ａ..Ｚ)
            const unsigned char b1 = static_cast<unsigned char>(out[i + 1]);
            const unsigned char b2 = static_cast<unsigned char>(out[i + 2]);
            // ａ is EF BD 81, code 0xFF41; less 0x20 it is 0xFF21, or EF BC A1, so the second byte
            // can change as well as the third.
            const unsigned code = ((c & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
            if (code >= 0xFF41 && code <= 0xFF5A) {
                const unsigned up = code - 0x20;
                out[i + 1] = static_cast<char>(0x80 | ((up >> 6) & 0x3F));
                out[i + 2] = static_cast<char>(0x80 | (up & 0x3F));
            }
            i += 2;
        }
    }
    return out;
}

} // namespace platform
