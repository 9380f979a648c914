// Prints, for each file NAME given, the wall-clock time (nanoseconds since
// the epoch) at which it was first written and closed in FOLDER, as
// "NAME NS" lines; "ready" first, once it watches. Gives up after 60 s.
// Used by bridge.sh.
//   file_events FOLDER NAME...
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: file_events FOLDER NAME...\n");
        return 2;
    }
    std::set<std::string> waiting(argv + 2, argv + argc);
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, argv[1], IN_CLOSE_WRITE) < 0) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    alignas(inotify_event) char buffer[8192];
    while (!waiting.empty()) {
        pollfd fd{watch, POLLIN, 0};
        if (poll(&fd, 1, 60000) <= 0) return 1;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
        const ssize_t got = read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && waiting.erase(event->name) > 0) std::printf("%s %lld\n", event->name, ns);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        std::fflush(stdout);
    }
    return 0;
}
