// Preloaded into the game: counts the calls that make a store durable (pwrite, write to
// a regular file, fsync, fdatasync) and raises SIGKILL just before call number
// $KILL_AT (1-based). With KILL_AT unset or 0 nothing is killed; at exit the count is
// written to $KILL_COUNT_FILE, when set, so a harness learns how many points there are.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static long calls;
static long killAt = -1;

static void countOrDie(void) {
    if (killAt < 0) {
        const char* v = getenv("KILL_AT");
        killAt = v ? atol(v) : 0;
    }
    ++calls;
    if (killAt > 0 && calls == killAt) raise(SIGKILL);
}

static int isRegularFile(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

typedef ssize_t (*pwrite_fn)(int, const void*, size_t, off_t);
typedef ssize_t (*write_fn)(int, const void*, size_t);
typedef int (*sync_fn)(int);

#define REAL(name, type)                      \
    static type real_##name;                  \
    if (!real_##name) real_##name = (type)dlsym(RTLD_NEXT, #name)

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t off) {
    REAL(pwrite64, pwrite_fn);
    countOrDie();
    return real_pwrite64(fd, buf, n, off);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) {
    REAL(pwrite, pwrite_fn);
    countOrDie();
    return real_pwrite(fd, buf, n, off);
}

ssize_t write(int fd, const void* buf, size_t n) {
    REAL(write, write_fn);
    // Terminal and pipe output (the script's report) is no save point.
    if (isRegularFile(fd)) countOrDie();
    return real_write(fd, buf, n);
}

int fsync(int fd) {
    REAL(fsync, sync_fn);
    countOrDie();
    return real_fsync(fd);
}

int fdatasync(int fd) {
    REAL(fdatasync, sync_fn);
    countOrDie();
    return real_fdatasync(fd);
}

__attribute__((destructor)) static void reportCount(void) {
    const char* path = getenv("KILL_COUNT_FILE");
    if (!path) return;
    FILE* f = fopen(path, "w");
    if (!f) return;
    fprintf(f, "%ld\n", calls);
    fclose(f);
}
