// A tmux server of a test's own with one pane, and what the pane shows.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vren::test {

inline std::string shellQuoted(std::string_view text) {
    std::string out = "'";
    for (char ch : text) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

inline int occurrences(std::string_view text, std::string_view part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

inline bool haveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// The processes of session `session` that have not ended (zombies have).
inline std::vector<pid_t> liveProcessesOf(pid_t session) {
    std::vector<pid_t> live;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end while its stat is read (the read fails with
        // ESRCH): stdio says so by a short read, where a file stream throws.
        std::string stat;
        if (std::FILE* file = std::fopen((entry.path() / "stat").c_str(), "r")) {
            char chunk[512];
            while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, file)) stat.append(chunk, got);
            std::fclose(file);
        }
        if (stat.rfind(')') == std::string::npos) continue;
        std::istringstream fields(stat.substr(stat.rfind(')') + 1));
        std::string state;
        pid_t parent = 0, group = 0, itsSession = 0;
        if (fields >> state >> parent >> group >> itsSession && itsSession == session && state != "Z") {
            live.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return live;
}

// One tmux server of its own with one pane running `script`; the server is
// killed when the pane goes, and the pane's processes (its session) are
// waited for, so that nothing of a test outlives it: one still there after
// 10 seconds is killed, and said so. Every tmux call has a time limit.
// `options` are set on the server before the pane starts ("-wg
// alternate-screen off").
class TmuxPane {
public:
    TmuxPane(const std::filesystem::path& socket, int columns, int rows, const std::string& script,
             const std::string& options = "")
        : socket_(socket) {
        tmux((options.empty() ? "" : "start-server \\; set-option " + options + " \\; ") + "new-session -d -x " +
             std::to_string(columns) + " -y " + std::to_string(rows) + " " + shellQuoted("sh " + shellQuoted(script)));
    }
    ~TmuxPane() {
        const std::string leader = display("#{pane_pid}");
        tmux("kill-server");
        if (leader.empty() || leader.find_first_not_of("0123456789") != std::string::npos) return;
        const pid_t session = static_cast<pid_t>(std::stol(leader));
        for (int tries = 0; tries < 200 && !liveProcessesOf(session).empty(); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (const pid_t stray : liveProcessesOf(session)) {
            std::fprintf(stderr, "process %d of the pane did not end with it: killed\n", static_cast<int>(stray));
            ::kill(stray, SIGKILL);
        }
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream text(tmux("capture-pane -p"));
        for (std::string line; std::getline(text, line);) out.push_back(line);
        return out;
    }
    std::string screen() const { return tmux("capture-pane -p"); }
    // With colour sequences and every line's blanks to its end.
    std::string colouredScreen() const { return tmux("capture-pane -p -e -N"); }
    std::string display(const std::string& format) const { return tmux("display-message -p " + shellQuoted(format)); }
    void sendKeys(const std::string& keys) const { tmux("send-keys " + keys); }
    // Pastes the text of `file` as the terminal pastes: bracketed where the
    // program asked for bracketed paste, line breaks as carriage returns.
    void paste(const std::filesystem::path& file) const {
        tmux("load-buffer -b paste " + shellQuoted(file.string()));
        tmux("paste-buffer -p -d -b paste");
    }
    void resize(int columns, int rows) const {
        tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }
    // Waits up to `within` (10 seconds) for the pane to show `text`.
    bool waitFor(std::string_view text, std::chrono::milliseconds within = std::chrono::seconds(10)) const {
        for (int tries = 0; tries < within / std::chrono::milliseconds(50); ++tries) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Presses `keys` until the pane shows `text` (up to 20 times, 0.7 s
    // apart): a wait that drops keys typed ahead before it waits takes the
    // key only once it is there, which a busy machine may delay.
    bool pressUntil(const std::string& keys, std::string_view text) const {
        for (int tries = 0; tries < 20; ++tries) {
            sendKeys(keys);
            if (waitFor(text, std::chrono::milliseconds(700))) return true;
        }
        return false;
    }

private:
    std::string tmux(const std::string& arguments) const {
        const std::string command =
            "env -u TMUX timeout 10 tmux -f /dev/null -S " + shellQuoted(socket_.string()) + " " + arguments + " 2>/dev/null";
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char chunk[4096];
            while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, got);
            ::pclose(pipe);
        }
        if (!out.empty() && out.back() == '\n' && arguments.starts_with("display")) out.pop_back();
        return out;
    }

    std::filesystem::path socket_;
};

}  // namespace vren::test
