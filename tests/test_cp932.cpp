#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <string>

#include "platform/encoding.h"

namespace {

struct Cp932Case {
    const char* utf8;
    const char* cp932;
};

// The characters the system converters disagree on come out the same on every OS.
constexpr Cp932Case kEncode[] = {
    {"\u00A5", "\x5C"},     // YEN SIGN: the backslash byte, as the older converters wrote it
    {"\u203E", "\x7E"},     // OVERLINE
    {"\u2014", "\x81\x5C"}, // EM DASH and HORIZONTAL BAR share one code
    {"\u2015", "\x81\x5C"},
    {"\u301C", "\x81\x60"}, // WAVE DASH and FULLWIDTH TILDE share one code
    {"\uFF5E", "\x81\x60"},
    {"\u2016", "\x81\x61"}, // DOUBLE VERTICAL LINE / PARALLEL TO
    {"\u2212", "\x81\x7C"}, // MINUS SIGN / FULLWIDTH HYPHEN-MINUS
    {"\u00A2\u00A3\u00AC", "\x81\x91\x81\x92\x81\xCA"},
    {"\u2170", "\xFA\x40"}, // small roman one: IBM's code, never NEC's copy at 0xEEEF
    {"\u2160", "\x87\x54"}, // roman one: NEC's row 13 before IBM's 0xFA4A
    {"\u2235", "\x81\xE6"}, // BECAUSE: JIS before both extensions
    {"\u7E8A", "\xFA\x5C"}, // a kanji of IBM's extension, second byte 0x5C
    {"\uFF71\u3000", "\xB1\x81\x40"},
    {"\uE000", "\xF0\x40"}, // the user-defined area
    {"\\~", "\\~"},
    {"\u00E9\uFFFD\U0001F600", "???"}, // no CP932 form: one '?' each
    {"a\xE3\x81"
     "b",
     "a?b"},           // truncated sequence
    {"\xC0\xAF", "?"}, // overlong form with its continuation byte
    {"\xED\xA0\x80"
     "x",
     "?x"}, // an encoded surrogate
    {"\x80\x80"
     "x",
     "?x"}, // a run of stray continuation bytes is one '?'
};

TEST(Cp932, EncodesAsOneTableOnEveryOs)
{
    for (const auto& c : kEncode) EXPECT_EQ(platform::Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
}

struct DecodeCase {
    const char* cp932;
    const char* utf8;
};

constexpr DecodeCase kDecode[] = {
    {"\x81\x5C", "\u2015"},
    {"\x81\x60", "\uFF5E"},
    {"\x5C\x7E", "\\~"},
    {"\xB1\xDF", "\uFF71\uFF9F"},
    {"\xEE\xEF\xFA\x40", "\u2170\u2170"},
    {"\x80\xA0\xFD\xFE\xFF", "?????"}, // no characters in this code page
    {"a\x81", "a?"},                   // a lone lead byte at the end
    {"\x81\x20"
     "b",
     "? b"}, // a lead byte before a byte that cannot follow it
    {"\x85\x5C"
     "b",
     "?b"},                               // an unassigned pair is one '?': its 0x5C is no backslash
    {"\x95\x5C\x8E\xA6", "\u8868\u793A"}, // 表示
};

TEST(Cp932, DecodesAsOneTableOnEveryOs)
{
    for (const auto& c : kDecode) EXPECT_EQ(platform::Cp932ToUtf8(c.cp932), c.utf8) << c.cp932;
}

// The system's own converter as a witness for the table on this OS.
std::string SystemDecode(const std::string& cp932)
{
#ifdef _WIN32
    wchar_t w[4];
    const int n = ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cp932.data(), static_cast<int>(cp932.size()), w, 4);
    if (n <= 0) return {};
    char u[16];
    const int m = ::WideCharToMultiByte(CP_UTF8, 0, w, n, u, sizeof u, nullptr, nullptr);
    return std::string(u, static_cast<std::size_t>(m > 0 ? m : 0));
#else
    static const iconv_t cd = iconv_open("UTF-8", "CP932");
    char* in = const_cast<char*>(cp932.data());
    std::size_t inLeft = cp932.size();
    char u[16];
    char* out = u;
    std::size_t outLeft = sizeof u;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return {};
    return std::string(u, static_cast<std::size_t>(out - u));
#endif
}

TEST(Cp932, EveryDoubleByteCodeAgreesWithTheSystemAndComesBack)
{
    int assigned = 0;
    int secondCopies = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string text = platform::Cp932ToUtf8(code);
            if (text == "?") continue;
            ++assigned;
            EXPECT_EQ(text, SystemDecode(code)) << std::hex << lead << " " << trail;
            const std::string back = platform::Utf8ToCp932(text);
            EXPECT_EQ(platform::Cp932ToUtf8(back), text) << std::hex << lead << " " << trail;
            if (back != code) ++secondCopies;
        }
    }
    EXPECT_EQ(assigned, 9604);
    EXPECT_EQ(secondCopies, 398); // NEC's and IBM's copies of one another's characters
}

} // namespace
