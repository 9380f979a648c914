/* For the preloaded test libraries: whether descriptor `fd` is open on a
 * file whose name is `name` (the last component of its path). */
#pragma once
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int fdNamed(int fd, const char* name) {
    if (name == NULL || *name == '\0') return 0;
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = readlink(link, target, sizeof target - 1);
    if (size <= 0) return 0;
    target[size] = '\0';
    const size_t n = strlen(name), length = (size_t)size;
    return length > n && strcmp(target + length - n, name) == 0 && target[length - n - 1] == '/';
}
