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

#include "fd_name.h"

static int calls;

static void waitForGo(void) {
    const char* reached = getenv("VREN_TEST_LOCK_REACHED");
    const char* go = getenv("VREN_TEST_LOCK_GO");
    if (reached != NULL) close(open(reached, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    for (int i = 0; go != NULL && i < 2000 && access(go, F_OK) != 0; ++i) usleep(10000);
}

int flock(int fd, int operation) {
    if (fdNamed(fd, getenv("VREN_TEST_LOCK_FILE"))) {
        const char* call = getenv("VREN_TEST_LOCK_CALL");
        if (++calls == (call ? atoi(call) : 1)) waitForGo();
    }
    return ((int (*)(int, int))dlsym(RTLD_NEXT, "flock"))(fd, operation);
}
