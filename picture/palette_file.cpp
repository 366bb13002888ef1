/*
 * Gets a list of colours from a text palette or from the colour table of an indexed picture.
 * ReadPaletteFile looks at the first bytes to choose: BMP and PNG go to ReadPictureTable, the rest
 * is loaded whole and passed to ParsePaletteText, which picks a parser by the first line. One
 * Lines object carries the position and line number from that first line into the parser. The
 * parsers report failures without the path, and ReadPaletteFile adds it on the way out.
 */
#include "picture/palette_file.h"

#include <charconv>
#include <new>

#include "picture/png_format.h"
#include "picture/png_layout.h"
#include "platform/fs.h"
#include "text/messages.h"

namespace {

// The largest indexed picture the readers take, so its table can be read from it.
constexpr std::uint64_t kMaxPictureBytes = kMaxPixelBytes * 2 + (1u << 20);

PaletteFile Failed(std::string message)
{
    PaletteFile out;
    out.result = CRes::Failure(message);
    return out;
}

// Lines without their ending (LF, CR LF, or CR alone as older Mac editors end them),
// numbered from 1.
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text)
    {
        // A byte order mark left in place would keep the first line from matching a format name.
        if (m_text.starts_with("\xEF\xBB\xBF")) m_text.remove_prefix(3);
    }
    // The line is a view into the caller's text, which must outlive it. An ending at the very end
    // opens no further line, so "a\n" gives one line; empty text still gives one empty line,
    // because none has been counted yet.
    bool Next(std::string_view& line)
    {
        if (m_at > m_text.size() || (m_at == m_text.size() && m_number > 0)) return false;
        const std::size_t end = std::min(m_text.find_first_of("\r\n", m_at), m_text.size());
        line = m_text.substr(m_at, end - m_at);
        // Without an ending this steps one past the text: "a" leaves m_at at 2, which the first
        // test above catches on the next call.
        m_at = end + (m_text.substr(end).starts_with("\r\n") ? 2 : 1);
        ++m_number;
        return true;
    }
    int Number() const { return m_number; }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    int m_number = 0;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A whole decimal number from `s` up to white space; false for anything else.
bool TakeNumber(std::string_view& s, int max, int& value)
{
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    // from_chars takes no plus sign, and a negative number falls to the range check. On failure
    // `value` and `s` may already have changed: "12x" leaves 12 in `value` and is refused only by
    // the last test.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end == s.data() || value < 0 || value > max) return false;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    return s.empty() || IsSpace(s.front());
}

// "R G B", then (GIMP only) the colour's name.
bool ParseColour(std::string_view line, bool nameAllowed, RgbQuad& colour)
{
    int r = 0, g = 0, b = 0;
    if (!TakeNumber(line, 255, r) || !TakeNumber(line, 255, g) || !TakeNumber(line, 255, b)) return false;
    if (!nameAllowed && !Trim(line).empty()) return false;
    // RgbQuad starts with blue, so "255 128 0" becomes {0, 128, 255, 0}.
    colour = RgbQuad{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r), 0};
    return true;
}

PaletteFile ParseGimp(Lines& lines)
{
    PaletteFile out;
    std::string_view line;
    while (lines.Next(line)) {
        const std::string_view t = Trim(line);
        if (t.empty() || t.starts_with('#') || t.starts_with("Name:") || t.starts_with("Columns:")) continue;
        RgbQuad colour;
        if (!ParseColour(t, true, colour)) return Failed(msg::Format(msg::kPaletteBadLine, lines.Number()));
        // Tested before the push, so 256 colours pass and the failure names the line of the 257th.
        if (out.colours.size() == 256) return Failed(msg::Format(msg::kPaletteTooManyColours, lines.Number()));
        out.colours.push_back(colour);
    }
    return out;
}

PaletteFile ParseJasc(Lines& lines)
{
    std::string_view line;
    int count = 0;
    if (!lines.Next(line) || Trim(line) != "0100") return Failed(msg::Format(msg::kPaletteBadHeader, lines.Number()));
    std::string_view countText;
    // The count is not held to 256 here: a file that states and lists 300 colours fails at its
    // 257th colour line, not at its header.
    if (!lines.Next(countText) || !TakeNumber(countText, 1 << 30, count) || !Trim(countText).empty())
        return Failed(msg::Format(msg::kPaletteBadHeader, lines.Number()));
    PaletteFile out;
    int listed = 0;
    while (lines.Next(line)) {
        const std::string_view t = Trim(line);
        if (t.empty()) continue;
        RgbQuad colour;
        if (!ParseColour(t, false, colour)) return Failed(msg::Format(msg::kPaletteBadLine, lines.Number()));
        if (++listed > 256) return Failed(msg::Format(msg::kPaletteTooManyColours, lines.Number()));
        out.colours.push_back(colour);
    }
    // Blank lines were not counted, so only colour lines must agree with the header: 16 stated and
    // 15 listed is refused.
    if (listed != count) return Failed(msg::Format(msg::kPaletteCountMismatch, count, listed));
    return out;
}

// An indexed picture's own table entries, from its headers and table (BMP) or its chunks
// (PNG): its pixels are never decoded.
PictureRead ReadPictureTable(platform::InputFile& file, bool png, std::vector<RgbQuad>& table)
{
    try {
        if (!png) {
            DecodedPicture picture;
            const PictureRead read = ReadBmpColourTable(file, picture);
            // The smaller of the two counts keeps the copy within the table. It runs whatever the
            // read's outcome, so the caller must check that before using the entries.
            const auto n = std::min<std::size_t>(picture.table.size(), static_cast<std::size_t>(picture.fileColors));
            table.assign(picture.table.begin(), picture.table.begin() + static_cast<std::ptrdiff_t>(n));
            return read;
        }
        std::string bytes;
        if (!ReadWholePng(file, bytes)) return PictureRead::Unreadable;
        PngLayout layout;
        const PictureRead read = ReadPngLayout(bytes, layout);
        table = std::move(layout.palette);
        return read;
    } catch (const std::bad_alloc&) {
        return PictureRead::Unreadable;
    }
}

} // namespace

PaletteFile ParsePaletteText(std::string_view text)
{
    Lines lines(text);
    std::string_view first;
    // The result can be ignored: the first call succeeds even on empty text, and its empty line
    // then matches no format.
    lines.Next(first);
    first = Trim(first);
    PaletteFile out;
    if (first == "GIMP Palette") out = ParseGimp(lines);
    else if (first == "JASC-PAL") out = ParseJasc(lines);
    else return Failed(msg::kPaletteUnknownFormat);
    // Checked only after a successful parse, so a parser's own message with its line number is
    // kept. A JASC file that states 0 and lists none gets past its parser and stops here.
    if (out.result.m_bOK && out.colours.empty()) return Failed(msg::kPaletteNoColours);
    return out;
}

PaletteFile ReadPaletteFile(const std::string& path)
{
    // Borrows CRes to join message and path, then puts the finished text into an empty
    // PaletteFile.
    const auto fail = [&](const std::string& message) { return Failed(CRes::Failure(message.c_str(), path).m_strMsg); };
    int error = 0;
    platform::InputFile file;
    if (!file.Open(path, kMaxPictureBytes, &error))
        return error != 0 ? Failed(CRes::Failure(msg::kPaletteReadFailed, platform::ErrorDetail(path, error)).m_strMsg)
                          : fail(msg::kPaletteReadFailed);
    char head[2] = {};
    std::size_t got = 0;
    if (!file.ReadAt(0, head, sizeof head, got)) return fail(msg::kPaletteReadFailed);
    const bool png = IsPngSignature(file);
    // The count matters: a file of one byte fills only head[0], and must go on to the text parser.
    if (png || (got == 2 && head[0] == 'B' && head[1] == 'M')) {
        std::vector<RgbQuad> table;
        const PictureRead read = ReadPictureTable(file, png, table);
        if (read == PictureRead::NotIndexed || read == PictureRead::Pixels64) return fail(msg::kPaletteNotIndexed);
        if (read == PictureRead::TooLarge) return fail(msg::kPictureTooLarge);
        if (read != PictureRead::Ok) return fail(msg::kPaletteReadFailed);
        PaletteFile out;
        out.colours = std::move(table);
        // Gives picture entries the same zero fourth byte that ParseColour gives text ones.
        for (RgbQuad& q : out.colours) q.rgbReserved = 0;
        if (out.colours.empty()) return fail(msg::kPaletteNoColours);
        return out;
    }
    // Comes after the picture branch, since a picture may well exceed the text limit, and before
    // the buffer is sized from the file.
    if (file.Size() > kMaxPaletteTextBytes) return fail(msg::kPaletteTooLarge);
    std::string text(static_cast<std::size_t>(file.Size()), '\0');
    if (!file.ReadAt(0, text.data(), text.size(), got)) return fail(msg::kPaletteReadFailed);
    text.resize(got);
    PaletteFile out = ParsePaletteText(text);
    if (!out.result.m_bOK) return fail(out.result.m_strMsg);
    return out;
}

std::string PaletteDisplayName(const std::string& path)
{
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("\\/");
#else
    const std::size_t slash = path.find_last_of('/');
#endif
    // "pal/a.gpl" gives "a.gpl", and a path that ends in a separator gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
