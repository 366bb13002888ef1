/*
 * Reads the tail of a log into memory and decodes it for display, giving nullopt when opening,
 * reading or allocating fails.
 */
#include "app/log_view.h"

#include <limits>
#include <new>

#include "platform/encoding.h"
#include "platform/fs.h"
#include "text/messages.h"

std::optional<LogView> ReadLogView(const std::string& path)
{
    platform::InputFile file;
    if (!file.Open(path, std::numeric_limits<std::uint64_t>::max())) return std::nullopt;
    const std::uint64_t size = file.Size();
    const std::uint64_t from = size > kLogViewBytes ? size - kLogViewBytes : 0;
    try {
        std::string bytes(static_cast<std::size_t>(size - from), '\0');
        std::size_t got = 0;
        // A short read, as when the file shrank after its size was taken, counts as a failure.
        if (!file.ReadAt(from, bytes.data(), bytes.size(), got) || got != bytes.size()) return std::nullopt;
        LogView view;
        if (from > 0) {
            // From the first whole line, so no line (or CP932 character) is shown cut.
            const std::size_t lf = bytes.find('\n');
            // The newline search works on raw bytes because no CP932 trail byte equals 0x0A. A
            // tail without a newline leaves an empty text.
            bytes.erase(0, lf == std::string::npos ? bytes.size() : lf + 1);
            // Counted before decoding, so both numbers are bytes of the file.
            view.note = msg::Format(msg::kLogViewerCut, std::to_string(bytes.size()).c_str(),
                                    std::to_string(size).c_str());
        }
        view.text = platform::Cp932ToUtf8(bytes);
        return view;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}
