// Code page 932 by a table of our own, so the log holds the same bytes on every OS:
// the system converters differ on best-fit characters and on what an error becomes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/encoding.h"

namespace platform {
namespace {

#include "platform/cp932_table.inc"

constexpr char kUnknown = '?';

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
bool IsHalfWidthKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }
int LeadRow(unsigned char c) { return c <= 0x9F ? c - 0x81 : c - 0xE0 + 31; }

// One-way forms the table lacks, written as the older converters wrote them.
constexpr std::array<std::pair<char16_t, std::uint16_t>, 9> kBestFit{{
    {u'\u00A2', 0x8191},
    {u'\u00A3', 0x8192},
    {u'\u00A5', 0x005C},
    {u'\u00AC', 0x81CA},
    {u'\u2014', 0x815C},
    {u'\u2016', 0x8161},
    {u'\u203E', 0x007E},
    {u'\u2212', 0x817C},
    {u'\u301C', 0x8160},
}};

// Unicode (BMP) -> CP932 code, 0 = none. Where several codes share a character the
// lowest wins, except that NEC's copies of IBM's extension (lead 0xED, 0xEE) never do.
const std::array<std::uint16_t, 0x10000>& EncodeTable()
{
    static const auto table = [] {
        auto t = std::make_unique<std::array<std::uint16_t, 0x10000>>();
        t->fill(0);
        for (unsigned c = 0xA1; c <= 0xDF; ++c) (*t)[0xFF61 + c - 0xA1] = static_cast<std::uint16_t>(c);
        for (int pass = 0; pass < 2; ++pass) {
            for (int row = 0; row < 60; ++row) {
                const unsigned lead = row < 31 ? 0x81u + row : 0xE0u + (row - 31);
                if ((lead == 0xED || lead == 0xEE) != (pass == 1)) continue;
                for (unsigned col = 0; col < 189; ++col) {
                    const std::uint16_t u = kCp932DoubleByte[row][col];
                    if (u != 0 && (*t)[u] == 0) (*t)[u] = static_cast<std::uint16_t>(lead << 8 | (0x40 + col));
                }
            }
        }
        for (const auto& [u, code] : kBestFit) (*t)[u] = code;
        return t;
    }();
    return *table;
}

// Decodes one UTF-8 character at i; false (and len 1) for a malformed one.
bool NextCodePoint(std::string_view s, std::size_t i, char32_t& cp, std::size_t& len)
{
    const unsigned char b = static_cast<unsigned char>(s[i]);
    len = 1;
    cp = b;
    if (b < 0x80) return true;
    std::size_t n = 0;
    char32_t min = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return false;
    }
    if (i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return false;
        cp = cp << 6 | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    len = n;
    return true;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string Utf8ToCp932(std::string_view utf8)
{
    const auto& table = EncodeTable();
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        std::size_t len = 1;
        if (!NextCodePoint(utf8, i, cp, len)) {
            // A malformed sequence is one unknown character: its continuation bytes go with it.
            out += kUnknown;
            ++i;
            while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
            continue;
        }
        i += len;
        const std::uint16_t code = cp < 0x80 ? static_cast<std::uint16_t>(cp) : cp < 0x10000 ? table[cp] : 0;
        if (code > 0xFF) out += static_cast<char>(code >> 8);
        out += cp >= 0x80 && code == 0 ? kUnknown : static_cast<char>(code & 0xFF);
    }
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932)
{
    std::string out;
    out.reserve(cp932.size() * 3 / 2);
    std::size_t i = 0;
    while (i < cp932.size()) {
        const unsigned char b = static_cast<unsigned char>(cp932[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
        } else if (IsHalfWidthKana(b)) {
            AppendUtf8(out, 0xFF61 + (b - 0xA1));
            ++i;
        } else if (IsLead(b) && i + 1 < cp932.size() && IsTrail(static_cast<unsigned char>(cp932[i + 1]))) {
            // An unassigned pair is one unknown character: its trail byte (maybe 0x5C) never stands alone.
            const unsigned char t = static_cast<unsigned char>(cp932[i + 1]);
            const std::uint16_t u = kCp932DoubleByte[LeadRow(b)][t - 0x40];
            if (u != 0) AppendUtf8(out, u);
            else out += kUnknown;
            i += 2;
        } else {
            // 0x80, 0xA0, 0xFD-0xFF, or a lead byte with no trail byte after it.
            out += kUnknown;
            ++i;
        }
    }
    return out;
}

} // namespace platform
