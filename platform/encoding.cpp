#include "encoding.h"

#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

std::string Convert(std::string_view in, const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buf[256];
    while (srcLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<std::size_t>(dst - buf));
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            // Invalid or unconvertible: replace one byte or one UTF-8 sequence with '?'.
            out.push_back('?');
            std::size_t skip = 1;
            if (std::string_view(from) == "UTF-8") {
                // Drop the lead byte and its continuation bytes: one '?' per character.
                while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
            }
            if (skip > srcLeft) skip = srcLeft;
            src += skip;
            srcLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

bool IsAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

} // namespace

std::string Utf8ToCp932(std::string_view utf8)
{
    if (IsAscii(utf8)) return std::string(utf8);
    return Convert(utf8, "CP932", "UTF-8");
}

std::string Cp932ToUtf8(std::string_view cp932)
{
    if (IsAscii(cp932)) return std::string(cp932);
    return Convert(cp932, "UTF-8", "CP932");
}

std::string ToTextFile(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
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
