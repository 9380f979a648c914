// Runs one command and prints its wall time and peak memory:
//   run_timed COMMAND [ARG...]            ->   "<wall microseconds> <peak RSS KiB> <status>"
//   run_timed --faults COMMAND [ARG...]   ->   the same, then "<minor page faults>"
// The clock starts just before fork and stops when wait4 returns, so the
// shell that calls this costs nothing; the command's standard input and
// output are /dev/null.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool faults = argc > 1 && std::strcmp(argv[1], "--faults") == 0;
    if (faults) --argc, ++argv;
    if (argc < 2) {
        std::fprintf(stderr, "usage: run_timed [--faults] COMMAND [ARG...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::execvp(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return 1;
    const auto wall_us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("%lld %ld %d", static_cast<long long>(wall_us), usage.ru_maxrss,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    if (faults) std::printf(" %ld", usage.ru_minflt);
    std::printf("\n");
    return 0;
}
