// Preloaded into a run by the durability test: logs each fsync, fdatasync and rename to the
// file VARDUNE_SYNC_LOG names, before the real call, so a sync that was left out shows.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

void Note(const char* what, const char* path)
{
    const char* log = getenv("VARDUNE_SYNC_LOG");
    if (!log) return;
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    dprintf(fd, "%s %s\n", what, path);
    close(fd);
}

void NoteFd(const char* what, int fd)
{
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0) return;
    path[n] = '\0';
    Note(what, path);
}

} // namespace

extern "C" {

int fsync(int fd)
{
    static int (*real)(int);
    if (!real) real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    NoteFd("sync", fd);
    return real(fd);
}

int fdatasync(int fd)
{
    static int (*real)(int);
    if (!real) real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    NoteFd("sync", fd);
    return real(fd);
}

int rename(const char* from, const char* to) noexcept
{
    static int (*real)(const char*, const char*);
    if (!real) real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    Note("rename", to);
    return real(from, to);
}

} // extern "C"
