/*
 * Makes chosen file system calls fail, for tests of what a program does on a
 * full disk or a failing one. Loaded with LD_PRELOAD; it does nothing until
 * told through the environment, read at every call, so a test can change it
 * as it goes:
 *
 *   FAILSHIM_CALLS  the calls to fail, separated by commas:
 *                   write, fsync, fdatasync, close, rename, link, mkdir;
 *                   shortwrite: a write that writes only the first half of
 *                   what it is given (at least a byte) and says so, as a
 *                   signal or a nearly full disk can make it
 *   FAILSHIM_ERRNO  the error number they fail with (default EIO)
 *   FAILSHIM_PATH   only calls on a path containing this text (for rename
 *                   and link, either path; for calls on a descriptor, the
 *                   file it is open on); every path when unset
 *   FAILSHIM_AFTER  how many matching calls succeed before they fail (0)
 *   FAILSHIM_RUN    any text: a new one starts the count afresh
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Present so a test can tell that the shim is loaded. */
int failshim_loaded = 1;

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static char lastRun[256];
static long seen;

static int listed(const char *call)
{
    const char *calls = getenv("FAILSHIM_CALLS");
    if (!calls)
        return 0;
    const size_t n = strlen(call);
    for (const char *p = calls; (p = strstr(p, call)); p += n)
        if ((p == calls || p[-1] == ',') && (p[n] == ',' || p[n] == '\0'))
            return 1;
    return 0;
}

static int pathMatches(const char *path)
{
    const char *part = getenv("FAILSHIM_PATH");
    return !part || (path && strstr(path, part));
}

static int fdMatches(int fd)
{
    const char *part = getenv("FAILSHIM_PATH");
    if (!part)
        return 1;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0)
        return 0;
    path[n] = '\0';
    return strstr(path, part) != NULL;
}

/* Counts a matching call; true when this one is to fail. */
static int failsNow(void)
{
    const char *run = getenv("FAILSHIM_RUN");
    const char *after = getenv("FAILSHIM_AFTER");
    pthread_mutex_lock(&lock);
    if (strncmp(lastRun, run ? run : "", sizeof lastRun - 1) != 0) {
        snprintf(lastRun, sizeof lastRun, "%s", run ? run : "");
        seen = 0;
    }
    const int fails = seen >= (after ? atol(after) : 0);
    ++seen;
    pthread_mutex_unlock(&lock);
    if (fails) {
        const char *number = getenv("FAILSHIM_ERRNO");
        errno = number ? atoi(number) : EIO;
    }
    return fails;
}

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void *buf, size_t count)
{
    if (listed("write") && fdMatches(fd) && failsNow())
        return -1;
    if (count > 1 && listed("shortwrite") && fdMatches(fd)) {
        const int error = errno;
        if (failsNow())
            count /= 2;
        errno = error;
    }
    return REAL(write)(fd, buf, count);
}

int fsync(int fd)
{
    if (listed("fsync") && fdMatches(fd) && failsNow())
        return -1;
    return REAL(fsync)(fd);
}

int fdatasync(int fd)
{
    if (listed("fdatasync") && fdMatches(fd) && failsNow())
        return -1;
    return REAL(fdatasync)(fd);
}

/* A failing close still closes, as the system's own does. */
int close(int fd)
{
    if (listed("close") && fdMatches(fd) && failsNow()) {
        const int error = errno;
        REAL(close)(fd);
        errno = error;
        return -1;
    }
    return REAL(close)(fd);
}

int rename(const char *from, const char *to)
{
    if (listed("rename") && (pathMatches(from) || pathMatches(to)) && failsNow())
        return -1;
    return REAL(rename)(from, to);
}

int link(const char *from, const char *to)
{
    if (listed("link") && (pathMatches(from) || pathMatches(to)) && failsNow())
        return -1;
    return REAL(link)(from, to);
}

int mkdir(const char *path, mode_t mode)
{
    if (listed("mkdir") && pathMatches(path) && failsNow())
        return -1;
    return REAL(mkdir)(path, mode);
}
