#pragma once
// Runs vardune-cli as a process with an argument vector (no shell), stdin from the null device.
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "test_support.h"

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

#ifdef _WIN32

inline std::wstring WideForTest(const std::string& utf8)
{
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// One argument quoted so that CommandLineToArgvW gives it back unchanged.
inline std::wstring QuoteArgument(const std::wstring& arg)
{
    std::wstring q = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        q.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        q += c;
    }
    q.append(slashes * 2, L'\\');
    return q + L"\"";
}

// This process's environment with VARDUNE_LANG=ja and then `extraEnv` ("NAME=value") over
// it, as the block CreateProcessW takes: sorted by name whatever its case, one name once.
inline std::wstring ChildEnvironment(const std::vector<std::string>& extraEnv)
{
    struct NoCase {
        bool operator()(const std::wstring& a, const std::wstring& b) const
        {
            return _wcsicmp(a.c_str(), b.c_str()) < 0;
        }
    };
    std::map<std::wstring, std::wstring, NoCase> names;
    // A name may itself start with "=" (the drives' own folders): its end is the next one.
    const auto put = [&](const std::wstring& entry) {
        const std::size_t eq = entry.find(L'=', 1);
        if (eq != std::wstring::npos) names[entry.substr(0, eq)] = entry.substr(eq + 1);
    };
    if (wchar_t* block = ::GetEnvironmentStringsW()) {
        for (const wchar_t* e = block; *e; e += std::wcslen(e) + 1) put(e);
        ::FreeEnvironmentStringsW(block);
    }
    put(L"VARDUNE_LANG=ja");
    for (const std::string& e : extraEnv) put(WideForTest(e));
    std::wstring out;
    for (const auto& [name, value] : names) out += name + L"=" + value + L'\0';
    return out + L'\0';
}

// `extraEnv` ("NAME=value") is set for the child only; `program` may be a test build.
inline CliRun RunCli(const std::vector<std::string>& args, const std::string& cwd,
                     const std::vector<std::string>& extraEnv = {}, const std::string& program = VARDUNE_CLI,
                     const std::string& errFile = {})
{
    testsupport::TempDir capture;
    // A caller that must see stderr while the run goes on names the file it goes to.
    const std::string errPath = errFile.empty() ? capture / "stderr" : errFile;
    std::wstring command = QuoteArgument(WideForTest(program));
    for (const std::string& a : args) command += L" " + QuoteArgument(WideForTest(a));
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    auto open = [&](const std::wstring& path, DWORD access, DWORD disposition) {
        return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const HANDLE in = open(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = open(WideForTest(capture / "stdout"), GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = open(WideForTest(errPath), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    CliRun r;
    std::string startError; // a run that never started says why in place of its stderr
    // The child's environment is made for it, not set in this process around its start, so
    // that runs started on two threads never see each other's names. Japanese unless a test
    // names the language, whatever the machine's.
    std::wstring environment = ChildEnvironment(extraEnv);
    // A start refused by a loaded machine (seen under Wine beside other suites) is tried
    // again, said on stderr; what the program then does is what the test checks.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) ::Sleep(200);
        started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                   CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                                   WideForTest(cwd).c_str(), &si, &pi);
        if (!started) {
            startError = "CreateProcessW failed, error " + std::to_string(::GetLastError());
            std::fprintf(stderr, "RunCli: %s\n", startError.c_str());
        }
    }
    if (started) {
        startError.clear();
        ::WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        if (::GetExitCodeProcess(pi.hProcess, &code)) r.status = static_cast<int>(code);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    for (HANDLE h : {in, out, err})
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    r.out = testsupport::ReadAll(capture / "stdout");
    r.err = startError.empty() ? testsupport::ReadAll(errPath) : startError;
    return r;
}

#else

// `extraEnv` ("NAME=value") is added to the environment; `program` may be a test build.
inline CliRun RunCli(const std::vector<std::string>& args, const std::string& cwd,
                     const std::vector<std::string>& extraEnv = {}, const std::string& program = VARDUNE_CLI,
                     const std::string& errFile = {})
{
    testsupport::TempDir capture;
    // A caller that must see stderr while the run goes on names the file it goes to.
    const std::string errPath = errFile.empty() ? capture / "stderr" : errFile;
    const std::string outPath = capture / "stdout";
    std::vector<std::string> argv0{program};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv0) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Built before fork: the child only calls what is safe there. The first of a name wins,
    // so the texts are Japanese unless a test names the language, whatever the machine's.
    std::vector<std::string> envStrings(extraEnv);
    envStrings.emplace_back("VARDUNE_LANG=ja");
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    CliRun r;
    int st = 0;
    if (pid > 0 && ::waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    r.out = testsupport::ReadAll(outPath);
    r.err = testsupport::ReadAll(errPath);
    return r;
}

// Runs vardune-cli on a pseudo-terminal, typing `typed` as the user's input; returns what
// the terminal showed (stdout and stderr together, the typed text echoed).
inline CliRun RunCliOnTerminal(const std::vector<std::string>& args, const std::string& cwd, const std::string& typed)
{
    std::vector<std::string> argv0{VARDUNE_CLI};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv0) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings{"VARDUNE_LANG=ja"};
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    CliRun r;
    if (pid < 0) return r;
    // Typed ahead: the terminal keeps the line until the program reads it.
    if (::write(master, typed.data(), typed.size()) < 0) return r;
    char buf[4096];
    pollfd pfd{master, POLLIN, 0};
    // A program stuck waiting for input is killed rather than hanging the test.
    for (;;) {
        if (::poll(&pfd, 1, 30000) <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        r.out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(master);
    int st = 0;
    if (::waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    return r;
}

#endif
