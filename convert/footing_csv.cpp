#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "convert/footing_csv.h"
#include "core/footing_table.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "text/messages.h"

namespace {

// Far beyond any footing CSV a person writes; keeps a wrong path from eating memory.
constexpr std::uint64_t kMaxCsvBytes = 64ull << 20;
// A read of a 255-byte buffer takes at most 254 bytes of a line.
constexpr std::size_t kPieceBytes = 254;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Text mode drops a CR right before an LF; a lone CR (old Mac editors) ends a line too.
// A UTF-8 byte-order mark some editors put first is not part of the first field.
std::string NormaliseLineEnds(std::string_view bytes)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            out.push_back(bytes[i]);
            continue;
        }
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        out.push_back('\n');
    }
    return out;
}

struct Piece {
    std::string text;
    bool cutAtNul = false; // the read saw the rest of the piece as past its end
};

// The pieces a line-by-line read with a 255-byte buffer yields; each is a C string,
// so a NUL byte ends it.
std::vector<Piece> CutPieces(const std::string& text)
{
    std::vector<Piece> pieces;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && end - pos < kPieceBytes) {
            if (text[end++] == '\n') break;
        }
        Piece piece{text.substr(pos, end - pos)};
        const std::size_t nul = piece.text.find('\0');
        if (nul != std::string::npos) {
            piece.text.resize(nul);
            piece.cutAtNul = true;
        }
        pieces.push_back(std::move(piece));
        pos = end;
    }
    return pieces;
}

// Fields as a tokenizer on ',' gives them: runs of commas produce none.
std::vector<std::string> SplitFields(const std::string& piece)
{
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (pos < piece.size()) {
        if (piece[pos] == ',') {
            ++pos;
            continue;
        }
        const std::size_t end = piece.find(',', pos);
        const std::size_t stop = end == std::string::npos ? piece.size() : end;
        fields.push_back(piece.substr(pos, stop - pos));
        pos = stop;
    }
    return fields;
}

// Trims blanks, then deletes every "0x" in one left-to-right pass: a "0x" formed by a
// deletion is not looked at again (the reading accepts it as a prefix anyway).
std::string CleanField(const std::string& field)
{
    std::size_t begin = 0;
    std::size_t end = field.size();
    while (begin < end && IsBlank(field[begin])) ++begin;
    while (end > begin && IsBlank(field[end - 1])) --end;
    std::string s = field.substr(begin, end - begin);
    std::size_t at = 0;
    while ((at = s.find("0x", at)) != std::string::npos) {
        s.erase(at, 2);
    }
    return s;
}

// One number of a "%x" / "%d" conversion: blanks, a sign, digits. Hex values wrap
// modulo 2^32 as an unsigned conversion does; decimal values saturate, since
// anything above 255 is refused anyway.
class Scanner {
public:
    explicit Scanner(std::string_view s) : m_s(s) {}

    bool Hex(std::uint32_t& out)
    {
        SkipBlanks();
        const bool negative = Sign();
        if (At(0) == '0' && (At(1) == 'x' || At(1) == 'X') && HexDigit(At(2)) >= 0) m_pos += 2;
        if (HexDigit(At(0)) < 0) return false;
        std::uint32_t v = 0;
        for (int d; (d = HexDigit(At(0))) >= 0; ++m_pos) v = (v << 4) | static_cast<std::uint32_t>(d);
        out = negative ? 0u - v : v;
        return true;
    }

    bool Dec(long long& out)
    {
        SkipBlanks();
        const bool negative = Sign();
        if (At(0) < '0' || At(0) > '9') return false;
        long long v = 0;
        for (; At(0) >= '0' && At(0) <= '9'; ++m_pos) {
            if (v < 1000000000LL) v = v * 10 + (At(0) - '0');
        }
        out = negative ? -v : v;
        return true;
    }

    bool AtEnd() const { return m_pos >= m_s.size(); }

    bool Literal(char c)
    {
        if (At(0) != c) return false;
        ++m_pos;
        return true;
    }

private:
    char At(std::size_t k) const { return m_pos + k < m_s.size() ? m_s[m_pos + k] : '\0'; }
    void SkipBlanks()
    {
        while (IsBlank(At(0))) ++m_pos;
    }
    bool Sign()
    {
        if (At(0) != '+' && At(0) != '-') return false;
        return m_s[m_pos++] == '-';
    }

    std::string_view m_s;
    std::size_t m_pos = 0;
};

struct FootingEntry {
    int key = 0;
    int code = 0;
};

// "%x:%x:%d"; refused unless all three numbers are read and the code is 0-255.
// Characters after the third number are ignored as the C reading does, but reported.
bool ParseField(const std::string& cleaned, FootingEntry& entry, bool& leftover, bool& wraps)
{
    Scanner scan(cleaned);
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    long long c = 0;
    if (!scan.Hex(a) || !scan.Literal(':') || !scan.Hex(b) || !scan.Literal(':') || !scan.Dec(c)) return false;
    if (c < 0 || c > 255) return false;
    entry.key = FootingKey(a, b); // block and code cut to their low digits
    wraps = a > 0xF || b > 0xFF;
    entry.code = static_cast<int>(c);
    leftover = !scan.AtEnd();
    return true;
}

void LogKeyLists(const std::array<std::vector<int>, 256>& keys, CLogFile& log)
{
    for (int i = 0; i < 256; ++i) {
        const std::vector<int>& list = keys[static_cast<std::size_t>(i)];
        if (list.empty()) continue;
        log.Write<logline::kFootingCodeHead>(i);
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (k == 0) log.Write<logline::kFootingFirstKey>(list[k]);
            else log.Write<logline::kFootingNextKey>(list[k]);
        }
        log.Write<logline::kLineEnd>();
    }
}

// The message format with the field's text in place of %s.
std::string WithField(const char* format, const std::string& cleaned)
{
    const std::string shown = platform::Cp932ToUtf8(cleaned);
    std::vector<char> text(std::string_view(format).size() + shown.size() + 1);
    std::snprintf(text.data(), text.size(), format, shown.c_str());
    return text.data();
}

} // namespace

FootingRead ParseFootingCsv(std::string_view bytes, CLogFile* log)
{
    FootingRead read;
    if (log) log->Write<logline::kFootingHead>();
    int accepted = 0;
    for (const Piece& cut : CutPieces(NormaliseLineEnds(bytes))) {
        const std::string& piece = cut.text;
        if (cut.cutAtNul) read.warnings.push_back(WithField(msg::kFootingNulWarning, piece));
        if (!piece.empty() && piece[0] == '#') continue;
        for (const std::string& field : SplitFields(piece)) {
            const std::string cleaned = CleanField(field);
            FootingEntry entry;
            bool leftover = false;
            bool wraps = false;
            if (!ParseField(cleaned, entry, leftover, wraps)) {
                read.result = CRes::Failure(WithField(msg::kFootingValueFormat, cleaned));
                return read;
            }
            // Reported beside the log, not in it: the log's bytes stay those of every earlier run.
            if (leftover) read.warnings.push_back(WithField(msg::kFootingLeftoverWarning, cleaned));
            if (wraps) read.warnings.push_back(WithField(msg::kWarnFootingRange, cleaned));
            read.footingMap[entry.key] = entry.code;
            read.footingKeys[static_cast<std::size_t>(entry.code)].push_back(entry.key);
            if (log && accepted > 0) log->Write<logline::kFootingNextEntry>(entry.key, entry.code);
            else if (log) log->Write<logline::kFootingFirstEntry>(entry.key, entry.code);
            ++accepted;
        }
    }
    if (log) {
        log->Write<logline::kLineEnd>();
        LogKeyLists(read.footingKeys, *log);
    }
    return read;
}

FootingRead ReadFootingCsv(const std::string& path, CLogFile* log)
{
    if (path.empty()) return {};
    std::string bytes;
    int error = 0;
    if (!platform::ReadFileBytes(path, bytes, kMaxCsvBytes, &error)) {
        FootingRead read;
        read.result = CRes::Failure(msg::kFootingCsvOpenFailed, platform::ErrorDetail(path, error));
        return read;
    }
    return ParseFootingCsv(bytes, log);
}
