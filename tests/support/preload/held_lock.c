/* Loaded into the composer by tests (LD_PRELOAD): the Nth flock() call on a
 * file whose name ends in VREN_TEST_LOCK_FILE waits before it takes the
 * lock, as a slow or busy system makes a program wait between opening a
 * file and locking it. The call creates the file VREN_TEST_LOCK_REACHED,
 * then waits (up to 20 seconds) until the file VREN_TEST_LOCK_GO exists, so
 * a test can run another program in that gap. VREN_TEST_LOCK_CALL gives N
 * (1 when unset). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

static int calls;

static int namedFile(int fd) {
    const char* name = getenv("VREN_TEST_LOCK_FILE");
    if (name == NULL || *name == '\0') return 0;
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = readlink(link, target, sizeof target - 1);
    if (size <= 0) return 0;
    target[size] = '\0';
    const size_t n = strlen(name), length = (size_t)size;
    return length > n && strcmp(target + length - n, name) == 0 && target[length - n - 1] == '/';
}

static void waitForGo(void) {
    const char* reached = getenv("VREN_TEST_LOCK_REACHED");
    const char* go = getenv("VREN_TEST_LOCK_GO");
    if (reached != NULL) close(open(reached, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    for (int i = 0; go != NULL && i < 2000 && access(go, F_OK) != 0; ++i) usleep(10000);
}

int flock(int fd, int operation) {
    if (namedFile(fd)) {
        const char* call = getenv("VREN_TEST_LOCK_CALL");
        if (++calls == (call ? atoi(call) : 1)) waitForGo();
    }
    return ((int (*)(int, int))dlsym(RTLD_NEXT, "flock"))(fd, operation);
}
