// The bridge's loop: look at the exchange file, decide (call_decision.h),
// act, and wait for the next change without using the processor.
#include "bridge/bridge_loop.h"

#include <chrono>
#include <optional>
#include <string>

#include "bridge/call_decision.h"
#include "bridge/exchange_file.h"
#include "platform/bridge/bridge_host.h"
#include "platform/clock.h"
#include "platform/keys/cp437.h"
#include "platform/files/files.h"

namespace vren::bridge {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kSlowLook{500};   // where changes are not announced
constexpr milliseconds kFrontLook{250};  // how often the window is looked for while it comes up
constexpr int kLooksABeat = 4;           // a heartbeat a second, well inside the DOS program's ten
constexpr int kFrontTries = 40;          // ten seconds of looking for the window
constexpr int kFailureStatus = 255;

// A DOS text as the bridge's console shows it: each PC character in UTF-8,
// so no byte of a call can reach the terminal as a control code.
std::string shown(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) out += encodeUtf8(ch == 0 ? U' ' : cp437ToUnicode(ch));
    return out;
}

std::string now() { return timeOfDay(SystemClock{}); }

class Bridge {
public:
    Bridge(std::filesystem::path folder, std::ostream& out) : folder_(std::move(folder)), out_(out), host_(folder_) {}

    bool servesAlone() const { return host_.servesAlone(); }

    int run() {
        out_ << "vrenmess: bridge for " << folder_.string() << ": waiting for the calls of VRENMESS.EXE"
             << (host_.announced() ? "" : ", looking twice a second") << " (Ctrl-C ends it)" << std::endl;
        if (const auto file = readExchangeFile(exchangeFile(), kExchangeBytes)) {
            memory_.idAtStart = callLeftAtStart(readExchange(file->bytes), file->age);
        }
        while (!host_.interrupted()) host_.wait(lookOnce());
        out_ << "vrenmess: bridge ended" << std::endl;
        return 0;
    }

private:
    // Found without regard to case, as the DOS side named it.
    std::filesystem::path exchangeFile() const {
        return Files(folder_, folder_).resolve("\\" + std::string(kExchangeName), FailingOperation::bridgeExchangeFile);
    }

    // One look; the longest wait before the next (none: until a change).
    std::optional<milliseconds> lookOnce() {
        const std::optional<milliseconds> idle =
            host_.announced() ? std::nullopt : std::optional<milliseconds>(kSlowLook);
        const auto file = readExchangeFile(exchangeFile(), kExchangeBytes);
        if (!file) return idle;
        const ExchangeRead read = readExchange(file->bytes);
        const Decision decision = decideCall(read, file->bytes, file->age, memory_);
        switch (decision.step) {
        case Step::nothing:
            return idle;
        case Step::lookAgainSoon:
            return kSettleTime;
        case Step::refuse:
            memory_.lastRefused = file->bytes;
            refuse(read.id, decision.why);
            return idle;
        case Step::take:
            serve(read.call);
            return milliseconds(0);  // a call told "busy" may be waiting
        }
        return idle;
    }

    void refuse(const std::optional<std::string>& id, const std::string& why) {
        if (id) answer(*id, AnswerState::refused, kFailureStatus, 0);
        out_ << now() << "  refused \\" << kExchangeName << ": " << why << " (status " << kFailureStatus << ")"
             << std::endl;
    }

    bool answer(const std::string& id, AnswerState state, int status, unsigned char beat) {
        return rewriteInPlace(exchangeFile(), kExchangeBytes, kAnswerOffset, answerBytes(id, state, status, beat));
    }

    void serve(const Call& call) {
        if (memory_.busyId == call.id) memory_.busyId.reset();
        const std::string where = std::string(1, call.drive) + ":\\" + call.folder;
        const std::filesystem::path folder =
            Files(folder_, folder_).resolve("\\" + call.folder, FailingOperation::bridgeCallFolder);
        if (!folderInside(folder_, folder)) {
            refuse(call.id, "its folder " + shown(where) + " is no folder inside " + folder_.string());
            return;
        }
        // A caller that cannot hear that its call was taken gives up by
        // itself: no composer runs for nobody.
        if (!answer(call.id, AnswerState::taken, 0, 0)) {
            out_ << now() << "  cannot answer in \\" << kExchangeName << " (not writable here): the call is left"
                 << std::endl;
            return;
        }
        const std::string failure = host_.startComposer({call.tail, folder, folder_});
        int status = kFailureStatus;
        if (failure.empty()) {
            status = waitWithHeartbeat(call.id);
        } else {
            out_ << now() << "  the composer did not start: " << failure << std::endl;
        }
        const auto file = readExchangeFile(exchangeFile(), kExchangeBytes);
        const bool callerWaits = file && readExchange(file->bytes).id == call.id;
        const bool answered = callerWaits && answer(call.id, AnswerState::done, status, 0);
        out_ << now() << "  " << shown(where) << "  vrenmess" << shown(call.tail) << "  status " << status
             << (!callerWaits ? " (its caller is gone)" : answered ? "" : " (its answer could not be written)")
             << std::endl;
    }

    // Until the composer ends: a heartbeat in the file each second, for the
    // call that runs and for one that waits behind it; meanwhile its window
    // is brought to the front as soon as it is there.
    int waitWithHeartbeat(const std::string& id) {
        unsigned char beat = 0;
        int step = 0;
        bool inFront = false;
        bool toldOfInterrupt = false;
        while (true) {
            if (const auto status = host_.waitForComposer(kFrontLook)) return *status;
            ++step;
            if (!inFront && step <= kFrontTries) inFront = host_.bringComposerToFront();
            if (step % kLooksABeat == 0) beatFor(id, ++beat);
            if (host_.interrupted() && !toldOfInterrupt) {
                out_ << "vrenmess: the bridge ends when the composer does" << std::endl;
                toldOfInterrupt = true;
            }
        }
    }

    void beatFor(const std::string& running, unsigned char beat) {
        const auto file = readExchangeFile(exchangeFile(), kExchangeBytes);
        if (!file) return;
        const ExchangeRead read = readExchange(file->bytes);
        if (!read.refusal.empty() || !read.id) return;
        if (*read.id == running) {
            answer(running, AnswerState::taken, 0, beat);
        } else if (!read.answered || read.id == memory_.busyId) {
            memory_.busyId = read.id;
            answer(*read.id, AnswerState::busy, 0, beat);
        }
    }

    std::filesystem::path folder_;
    std::ostream& out_;
    BridgeHost host_;
    BridgeMemory memory_;
};

}  // namespace

int runBridge(const std::filesystem::path& folder, std::ostream& out, std::ostream& errors) {
    const auto absolute = absoluteFolder(folder);
    if (!absolute) {
        errors << "vrenmess: --bridge " << folder.string() << ": no such folder" << std::endl;
        return 2;
    }
    Bridge bridge(*absolute, out);
    if (!bridge.servesAlone()) {
        errors << "vrenmess: --bridge " << folder.string() << ": another bridge already serves this folder"
               << std::endl;
        return 2;
    }
    return bridge.run();
}

}  // namespace vren::bridge
