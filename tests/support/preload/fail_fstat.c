/* Loaded into the composer by tests (LD_PRELOAD): from the Nth file-status
 * call on a file whose name ends in VREN_TEST_FSTAT_FILE on, fstat() fails
 * with EIO, as it does on a failing disk or a network file system that lost
 * its server. VREN_TEST_FSTAT_FROM gives N (1 when unset). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fd_name.h"

static int calls;

static int failsFor(int fd) {
    if (!fdNamed(fd, getenv("VREN_TEST_FSTAT_FILE"))) return 0;
    const char* from = getenv("VREN_TEST_FSTAT_FROM");
    return ++calls >= (from ? atoi(from) : 1);
}

typedef int (*FstatCall)(int, void*);

static int forward(const char* symbol, int fd, void* st) {
    if (failsFor(fd)) {
        errno = EIO;
        return -1;
    }
    return ((FstatCall)dlsym(RTLD_NEXT, symbol))(fd, st);
}

int fstat(int fd, struct stat* st) { return forward("fstat", fd, st); }
int fstat64(int fd, struct stat64* st) { return forward("fstat64", fd, st); }
