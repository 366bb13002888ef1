// The parts of the file layer that every OS shares; errors are errno numbers on all of them.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/cleanup.h"
#include "platform/fs.h"
#include "platform/fs_internal.h"

namespace platform {
namespace {

// 8388608 bytes, or 8 MiB. It is measured from the last hand-over, so many small writes add up to
// one step.
constexpr std::uint64_t kWriteBackStep = std::uint64_t{8} << 20;

// A function-local static, so a test program may set the hook from its own static
// initialisers whatever order the linker gives them.
FaultHook& TheFaultHook()
{
    static FaultHook hook;
    return hook;
}

} // namespace

int InjectedFault(FileStep step, const std::string& path)
{
    const FaultHook& hook = TheFaultHook();
    return hook ? hook(step, path) : 0;
}

void SetFaultHook(FaultHook hook) { TheFaultHook() = std::move(hook); }

std::string TempStemFor(const std::string& path)
{
    const std::string folder = FolderOf(path);
    // FolderOf keeps the trailing separator, so the parts join directly: "out/a.png" becomes
    // "out/", then ".a.png", then the mark.
    return folder + "." + path.substr(folder.size()) + kTempMark;
}

namespace {

constexpr char kTailChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// The two check characters of four random ones for one final name (FNV-1a).
std::string CheckOf(const std::string& finalName, const std::string& random)
{
    std::uint32_t h = 2166136261u;
    for (const char c : finalName + '/' + random) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    h %= 36 * 36;
    return {kTailChars[h / 36], kTailChars[h % 36]};
}

bool IsTailChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

} // namespace

std::string TempNameFor(const std::string& path, const std::string& random)
{
    const std::string folder = FolderOf(path);
    return TempStemFor(path) + random + CheckOf(path.substr(folder.size()), random);
}

std::string NewTempPathFor(const std::string& path)
{
    static thread_local std::mt19937 rng{std::random_device{}()};
    std::string random;
    for (int i = 0; i < 4; ++i) random += kTailChars[rng() % 36];
    return TempNameFor(path, random);
}

bool IsOurTempName(const std::string& name, const std::string& finalName, bool& older)
{
    const std::string stem = "." + finalName + kTempMark;
    if (name.size() < stem.size() || name.compare(0, stem.size(), stem) != 0) return false;
    std::string tail = name.substr(stem.size());
    older = tail.size() == 10 && tail.compare(6, 4, "-old") == 0;
    if (older) tail.resize(6);
    if (tail.size() != 6 || !std::all_of(tail.begin(), tail.end(), IsTailChar)) return false;
    return tail.compare(4, 2, CheckOf(finalName, tail.substr(0, 4))) == 0;
}

int CheckTempNameFits(const std::string& path)
{
    // The name is padded to the longest temporary form: 1 byte for the dot, 9 for the mark, 6
    // random and 4 for "-old" make 20. With a limit of 255, a name of 235 bytes still fits and one
    // of 236 does not.
    const std::string folder = FolderOf(path);
    const std::string name = path.substr(folder.size());
    // Nothing after the last separator means the path names a folder; an empty path ends here too.
    if (name.empty()) return EISDIR;
    const bool fits = NameFitsFolder(folder, name + std::string(kTempExtraBytes, 'x'), path.size() + kTempExtraBytes);
    return fits ? 0 : ENAMETOOLONG;
}

std::string ErrorDetail(const std::string& path, int error)
{
    // Tested first because this value has its own text and must not reach strerror.
    if (error == kNotRegularFile) return path + ": not a regular file (a folder, FIFO or device)";
    return path + ": " + (error != 0 ? std::strerror(error) : "unknown error");
}

bool ReadFileBytes(const std::string& path, std::string& out, std::uint64_t maxBytes, int* error)
{
    out.clear();
    InputFile in;
    if (!in.Open(path, maxBytes, error)) return false;
    out.resize(static_cast<std::size_t>(in.Size()));
    std::size_t got = 0;
    if (!in.ReadAt(0, out.data(), out.size(), got)) {
        if (error) *error = in.Error();
        out.clear();
        return false;
    }
    // The file may have shrunk since Open took its size; this cuts off the zero bytes that resize
    // put there.
    out.resize(got);
    return true;
}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Fail(int error)
{
    // The first error wins, since later ones tend to follow from it. Zero becomes EIO, so a
    // non-zero m_error reliably marks a failed file.
    if (m_error == 0) m_error = error != 0 ? error : EIO;
    return false;
}

bool AtomicFile::Write(const void* data, std::size_t size)
{
    // After one failure further writes are refused, so a caller may go on writing and learn of the
    // error from Finish.
    if (!m_fp || m_error != 0) return false;
    if (const int e = InjectedFault(FileStep::Write, m_path)) return Fail(e);
    if (size > 0 && std::fwrite(data, 1, size, m_fp) != size) return Fail(errno);
    m_written += size;
    // A large file starts towards the disk while the rest is being made.
    if (m_written - m_writingFrom >= kWriteBackStep) {
        // The write-back works on the descriptor and cannot see bytes still in the stdio buffer.
        // With writes of 3 MiB, the third brings the total to 9 MiB and hands over all 9.
        if (std::fflush(m_fp) != 0) return Fail(errno);
        StartWriteBack(m_fp, m_writingFrom, m_written - m_writingFrom);
        m_writingFrom = m_written;
    }
    return true;
}

bool AtomicFile::Finish()
{
    if (!m_fp) return Fail(EBADF);
    bool ok = m_error == 0;
    if (ok) {
        if (const int e = InjectedFault(FileStep::Flush, m_path)) ok = Fail(e);
        else if (std::fflush(m_fp) != 0) ok = Fail(errno);
    }
    if (ok) {
        if (const int e = InjectedFault(FileStep::Fsync, m_path)) ok = Fail(e);
        else if (const int err = SyncToDisk(m_fp)) ok = Fail(err);
    }
    if (ok) {
        if (const int e = InjectedFault(FileStep::Mode, m_path)) ok = Fail(e);
        else if (const int err = GiveModeOf(m_fp, m_path)) ok = Fail(err);
    }
    const int injected = InjectedFault(FileStep::Close, m_path);
    const bool closed = std::fclose(m_fp) == 0;
    m_fp = nullptr;
    if (ok && (injected != 0 || !closed)) ok = Fail(injected != 0 ? injected : errno);
    if (!ok) Discard();
    return ok;
}

bool AtomicFile::Open(const std::string& path)
{
    Discard();
    m_path = path;
    m_error = 0;
    m_written = 0;
    m_writingFrom = 0;
    if (IsDirectory(path)) return Fail(EISDIR);
    if (const int e = InjectedFault(FileStep::Open, path)) return Fail(e);
    int error = 0;
    m_fp = CreateTempFileFor(path, m_tempPath, error);
    if (!m_fp) {
        // Removes a file that was created but could not be turned into a stream.
        Discard();
        return Fail(error);
    }
    return true;
}

bool AtomicFile::MoveIntoPlace()
{
    if (m_fp || m_tempPath.empty() || m_error != 0) return Fail(EBADF);
    const int injected = InjectedFault(FileStep::Rename, m_path);
    if (injected != 0 || !RenameFile(m_tempPath, m_path)) {
        // The system's error is read before Discard, whose own calls could overwrite it.
        Fail(injected != 0 ? injected : LastFileError());
        Discard();
        return false;
    }
    UnregisterTemp(m_tempPath);
    // With the name cleared, the destructor has nothing left to remove.
    m_tempPath.clear();
    return true;
}

void AtomicFile::Discard()
{
    // Closed before removal, because Windows will not delete a file held open without sharing. The
    // name stays listed for clean-up until the removal has been tried.
    if (m_fp) {
        std::fclose(m_fp);
        m_fp = nullptr;
    }
    if (!m_tempPath.empty()) {
        RemoveFile(m_tempPath);
        UnregisterTemp(m_tempPath);
        m_tempPath.clear();
    }
}

} // namespace platform
