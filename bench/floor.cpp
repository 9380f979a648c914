// The floor a headless reply is measured against: one process that writes
// 2 KB to a file and flushes it to disk, as the composer does with its
// outgoing message.   floor FILE
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    char block[2048] = {};
    const int fd = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block) || ::fsync(fd) != 0) return 1;
    return ::close(fd) == 0 ? 0 : 1;
}
