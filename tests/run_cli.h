#pragma once
// Runs vardune-cli as a process with an argument vector (no shell), stdin from /dev/null.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// `extraEnv` ("NAME=value") is added to the environment; `program` may be a test build.
inline CliRun RunCli(const std::vector<std::string>& args, const std::string& cwd,
                     const std::vector<std::string>& extraEnv = {}, const std::string& program = VARDUNE_CLI)
{
    testsupport::TempDir capture;
    const std::string outPath = capture / "stdout";
    const std::string errPath = capture / "stderr";
    std::vector<std::string> argv0{program};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv0) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Built before fork: the child only calls what is safe there.
    std::vector<std::string> envStrings(extraEnv);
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
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::execv(argv[0], argv.data());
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
