#include "platform/backends/terminal/terminal_backend.h"

#include <poll.h>

#include <chrono>
#include <optional>

#include <string_view>
#include <utility>

#include "platform/backends/terminal/escape_wait.h"
#include "platform/backends/terminal/held_output.h"
#include "platform/backends/terminal/sixel_picture.h"
#include "platform/backends/terminal/telnet_line.h"
#include "platform/backends/terminal/terminal_device.h"
#include "platform/backends/terminal/terminal_keys.h"
#include "platform/backends/terminal/terminal_paste.h"
#include "platform/backends/terminal/terminal_wake.h"
#include "platform/backends/terminal/text_marks.h"
#include "platform/backends/terminal/typing_cell.h"
#include "platform/keys/key_queue.h"
#include "platform/run_end.h"

namespace vren {
namespace {

// A poll that waits blocks until something happens: a key, the terminal
// taking more of a frame, held output, a wake-up (a resize, Ctrl-Break
// from outside), the end of the escape wait or of the wait for a key.
constexpr int kNoTimeLimit = -1;
// How long the terminal has to answer what it can draw; every terminal
// answers at once, one that does not costs no more than this at the start.
constexpr int kAnswerWait_ms = 300;
// A character no cell holds: a cell whose shown character is not known.
constexpr char32_t kUnknownCharacter = U'\uFFFF';

class TerminalBackend;

class TerminalKeyboard final : public Keyboard {
public:
    explicit TerminalKeyboard(TerminalBackend& backend) : backend_(backend) {}
    std::string readKey() override;
    PastedText takePaste() override;

private:
    TerminalBackend& backend_;
};

class TerminalBackend final : public Backend {
public:
    TerminalBackend(Screen& screen, std::unique_ptr<TerminalDevice> device, TerminalAbilities abilities,
                    std::chrono::milliseconds escapeWait)
        : screen_(screen), device_(std::move(device)), held_(device_->fd()), abilities_(abilities),
          escapeWait_(escapeWait) {
        keepTextMarks(screen_);
    }
    ~TerminalBackend() override { restore(); }

    Keyboard* deviceKeyboard() override { return &keyboard_; }
    void present() override;
    void restore() override;
    bool failureWaitsForKey(bool console) const override { return console; }
    bool promptOnDisplayOnly() const override { return held_.fd() >= 0; }
    void endWaitsBy(KeyClock::time_point deadline) override { keyDeadline_ = deadline; }
    std::string readKey();
    PastedText takePaste() { return keys_.takePaste(); }

private:
    std::string nextKey(bool mayWait);
    int waitLimit_ms() const;
    bool waitForInput(int wait_ms);
    void receive();
    void takeInput();
    TerminalSize size() const;
    void takeWakeUps();
    std::string nextFrame(TerminalSize size);
    std::string cursorUpdate(TerminalSize size, bool frameSent);
    std::string nextPicture(TerminalSize size, const GridPlacement& place);
    TerminalFrame textOverPicture(TerminalSize size, const GridPlacement& place, const GridMask& text);
    void askForPictures(TerminalSize size);
    void send();
    void send(std::string& bytes);
    void lost();

    Screen& screen_;
    std::unique_ptr<TerminalDevice> device_;
    HeldOutput held_;
    TerminalAbilities abilities_;
    TypedBytes typedBytes_ = abilities_.characters == Characters::cp437 ? TypedBytes::pc : TypedBytes::utf8;
    std::chrono::milliseconds escapeWait_;
    TelnetLine telnet_;
    KeyClock::time_point lastByteAt_;  // when the last byte of `input_` came
    std::optional<KeyClock::time_point> keyDeadline_;
    TerminalWake wake_;
    TerminalKeyboard keyboard_{*this};
    bool screenShown_ = false;
    std::optional<PixelSize> sixelCell_;  // a cell's size on the terminal, when pictures are sixel images
    TerminalFrame shown_;  // what the terminal shows once `unsent_` is out (its size only, for a picture)
    std::optional<Page> shownPage_;  // the picture it shows, when sixel images
    GridMask shownText_{};           // the cells shown as characters over the sixel picture
    int shownLeftOut_ = 0;
    std::optional<GridCell> shownCursor_;  // where the terminal's cursor shows, in terminal cells; none: hidden
    std::uint64_t shownRevision_ = 0;
    std::string unsent_;  // the part of the last frame the terminal has not taken yet
    std::string input_;   // bytes read and not yet decoded
    KeyQueue keys_;
    std::optional<BracketedPaste> pasting_;  // inside a bracketed paste
    bool lastPollEmpty_ = false;
    bool gone_ = false;  // the terminal hung up
    bool restored_ = false;
};

std::string TerminalKeyboard::readKey() { return backend_.readKey(); }
PastedText TerminalKeyboard::takePaste() { return backend_.takePaste(); }

void TerminalBackend::present() {
    if (restored_ || gone_) return;
    held_.collect();
    send();
    // A slow line has not taken the last frame yet: the next one is drawn
    // when it has, and holds everything that changed meanwhile.
    if (!unsent_.empty()) return;
    if (!screenShown_ && screen_.revision() == 0) return;  // a run that never draws leaves the terminal alone
    const TerminalSize shownSize = size();
    if (!screenShown_) {
        askForPictures(shownSize);
        unsent_ += device_->showScreenSequence(abilities_.characters != Characters::cp437);
        screenShown_ = true;
    }
    std::string frame = nextFrame(shownSize);
    frame += cursorUpdate(shownSize, !frame.empty());
    unsent_ += telnet_.escapeForLine(std::move(frame));
    send();
}

// The terminal's cursor to the cell where the typing goes, after every
// frame (drawing moves it; what does not change the screen does not move
// the typing), hidden where nothing is typed into.
std::string TerminalBackend::cursorUpdate(TerminalSize size, bool frameSent) {
    if (!abilities_.showCursor || !frameSent) return {};
    std::optional<GridCell> at;
    const GridPlacement place = placeGrid(screen_, size);
    if (const auto cell = typingCell(screen_); cell && place.whole && place.terminalRow(cell->row) != 0) {
        at = GridCell{place.terminalRow(cell->row), place.left + cell->column};
    }
    std::string out;
    if (at) out = "\x1b[" + std::to_string(at->row) + ";" + std::to_string(at->column) + "H";
    if (at.has_value() != shownCursor_.has_value()) out += at ? "\x1b[?25h" : "\x1b[?25l";
    shownCursor_ = at;
    return out;
}

// Sixel images where the terminal draws them and the whole grid fits, else
// characters.
std::string TerminalBackend::nextFrame(TerminalSize size) {
    if (sixelCell_) {
        const GridPlacement place = placeGrid(screen_, size);
        if (place.whole) return nextPicture(size, place);
    }
    if (shownPage_) shown_ = TerminalFrame();  // the picture goes: the frame is drawn whole
    shownPage_.reset();
    if (size == shown_.size() && screen_.revision() == shownRevision_) return {};
    TerminalFrame next = composeFrame(screen_, size);
    std::string bytes = frameUpdate(shown_, next, abilities_);
    shown_ = std::move(next);
    shownRevision_ = screen_.revision();
    return bytes;
}

// The picture as sixel images; where the terminal's cells are smaller than
// the picture's, the text cells go as characters over it instead, in the
// terminal's own font.
std::string TerminalBackend::nextPicture(TerminalSize size, const GridPlacement& place) {
    const bool whole = !shownPage_ || size != shown_.size() || place.leftOutRow != shownLeftOut_;
    if (!whole && screen_.revision() == shownRevision_) return {};
    const bool textOver = sixelCell_->width < kCellWidth || sixelCell_->height < kCellHeight;
    std::optional<TextOverPicture> text;
    if (textOver) text = TextOverPicture{textCells(screen_), whole ? GridMask{} : shownText_};
    bool bottomRowMoved = false;
    std::string bytes = whole ? "\x1b[0m\x1b[2J" : "";
    bytes += sixelUpdate(whole ? nullptr : &*shownPage_, screen_.page(0), place, *sixelCell_, size,
                         text ? &*text : nullptr, &bottomRowMoved);
    TerminalFrame next(size);
    if (text) {
        next = textOverPicture(size, place, text->now);
        TerminalFrame before = whole ? TerminalFrame(size) : shown_;
        // The scroll that puts the bottom row in place moved the characters
        // of the last two rows, and their images went over them.
        for (int row = std::max(1, size.rows - 1); bottomRowMoved && row <= size.rows; ++row) {
            for (int column = 1; column <= size.columns; ++column) before.at(row, column).ch = kUnknownCharacter;
        }
        bytes += frameUpdate(before, next, abilities_);
        shownText_ = text->now;
    }
    shownPage_ = screen_.page(0);
    shown_ = std::move(next);
    shownLeftOut_ = place.leftOutRow;
    shownRevision_ = screen_.revision();
    return bytes;
}

// The frame of the text cells alone; the rest is left to the picture.
TerminalFrame TerminalBackend::textOverPicture(TerminalSize size, const GridPlacement& place, const GridMask& text) {
    TerminalFrame frame = composeFrame(screen_, size);
    for (int row = 1; row <= kTextRows; ++row) {
        const int shownRow = place.terminalRow(row);
        if (shownRow == 0) continue;
        for (int column = 1; column <= kTextColumns; ++column) {
            if (!text[(row - 1) * kTextColumns + column - 1]) frame.at(shownRow, place.left + column) = {kLeftToPicture};
        }
    }
    return frame;
}

// Asks the terminal whether it draws sixel images and how large its cells
// are, and waits a little for the answer; keys typed meanwhile stay.
void TerminalBackend::askForPictures(TerminalSize size) {
    const bool mayDraw = abilities_.pictures != PictureChoice::blocks && abilities_.colours != ColourMode::none &&
                         abilities_.characters != Characters::cp437;
    if (!mayDraw) return;
    std::string question(kPictureQuestion);
    send(question);
    TerminalAnswers answers;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerWait_ms);
    while (!answers.attributesCame && !gone_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // A resize or held output meanwhile ends the poll, not the wait.
        if (waitForInput(static_cast<int>(left.count()))) receive();
        takeAnswers(input_, answers);
    }
    sixelCell_ = sixelCellSize(abilities_.pictures, answers, size);
}

void TerminalBackend::restore() {
    if (restored_) return;
    restored_ = true;
    device_->restore(unsent_);
    unsent_.clear();
    held_.release();
}

std::string TerminalBackend::readKey() {
    if (restored_) return {};
    if (gone_) {
        requestOutsideEnd(OutsideEnd::hangUp);  // the player is no longer there
        return {};
    }
    // The first poll that finds no key answers at once (emptying the
    // keyboard ends there); a second one in a row means the caller waits. A
    // break counts as something found: the keyboard is emptied after it.
    std::string key = nextKey(false);
    if (key.empty() && lastPollEmpty_ && !breakPending()) key = nextKey(true);
    lastPollEmpty_ = key.empty() && !breakPending();
    return key;
}

std::string TerminalBackend::nextKey(bool mayWait) {
    if (keys_.empty()) {
        waitForInput(mayWait ? waitLimit_ms() : 0);
        takeInput();
    }
    return keys_.take();
}

// A wait ends when the escape wait of an unfinished sequence is over, and
// no later than the wait for a key may last.
int TerminalBackend::waitLimit_ms() const {
    const KeyClock::time_point now = KeyClock::now();
    std::optional<std::chrono::milliseconds> limit;
    if (!input_.empty() || telnet_.holdsByte()) limit = escapeWaitLeft(lastByteAt_, now, escapeWait_);
    if (keyDeadline_) {
        const auto left = std::max(std::chrono::ceil<std::chrono::milliseconds>(*keyDeadline_ - now),
                                   std::chrono::milliseconds(0));
        limit = limit ? std::min(*limit, left) : left;
    }
    return limit ? static_cast<int>(limit->count()) : kNoTimeLimit;
}

// Blocks until the terminal has input, takes more output, held output
// arrives or a wake-up comes, or until `wait_ms` has passed (-1: no limit).
// True when there is input.
bool TerminalBackend::waitForInput(int wait_ms) {
    if (gone_) return false;
    const short output = unsent_.empty() ? 0 : POLLOUT;
    pollfd files[3] = {{device_->fd(), static_cast<short>(POLLIN | output), 0},
                       {held_.fd(), POLLIN, 0},
                       {wake_.fd(), POLLIN, 0}};
    if (::poll(files, 3, wait_ms) <= 0) return false;  // the time is up, or a signal came
    if (files[1].revents & POLLIN) held_.collect();
    if (files[2].revents & POLLIN) takeWakeUps();
    if (files[0].revents & POLLOUT) send();
    return files[0].revents & (POLLIN | POLLHUP | POLLERR);
}

// A resize is drawn by the next present(), a break acted on by the next
// poll; a hang-up ends the run as a lost terminal does.
void TerminalBackend::takeWakeUps() {
    if (wake_.take().find(static_cast<char>(WakeReason::hungUp)) != std::string::npos) lost();
}

// Takes what the line has brought, through telnet where the client speaks
// it, into `input_`; the composer's telnet answers go out with the frames.
void TerminalBackend::receive() {
    std::string bytes;
    if (!gone_ && !device_->receive(bytes)) lost();
    if (bytes.empty()) return;
    lastByteAt_ = KeyClock::now();
    std::string replies;
    telnet_.take(bytes, input_, replies);
    if (replies.empty()) return;
    unsent_ += replies;
    send();
}

void TerminalBackend::takeInput() {
    receive();
    const bool mayFollow = escapeWaitLeft(lastByteAt_, KeyClock::now(), escapeWait_).count() > 0;
    if (!mayFollow) telnet_.dropWait(input_);
    while (!input_.empty()) {
        if (pasting_) {
            if (!pasting_->takeFrom(input_)) return;  // the rest of the paste is still to come
            keys_.pushPaste(pasting_->take(typedBytes_));
            pasting_.reset();
            continue;
        }
        DecodedInput decoded = decodeTerminalInput(input_, mayFollow ? MoreInput::mayFollow : MoreInput::none,
                                                   typedBytes_);
        if (decoded.kind == DecodedInput::Kind::needMore) return;
        input_.erase(0, decoded.usedBytes);
        if (decoded.kind == DecodedInput::Kind::key) keys_.push(std::move(decoded.key));
        if (decoded.kind == DecodedInput::Kind::breakKey) requestBreak();
        if (decoded.kind == DecodedInput::Kind::pasteStart) pasting_.emplace();
    }
}

// The client's window where it reports one over telnet, else the terminal's.
TerminalSize TerminalBackend::size() const { return telnet_.windowSize().value_or(device_->size()); }

void TerminalBackend::send() { send(unsent_); }

void TerminalBackend::send(std::string& bytes) {
    if (!gone_ && !device_->sendSome(bytes)) lost();
}

void TerminalBackend::lost() {
    gone_ = true;
    unsent_.clear();
    requestOutsideEnd(OutsideEnd::hangUp);
}

}  // namespace

std::unique_ptr<Backend> makeTerminalBackendOn(Screen& screen, const std::filesystem::path& path,
                                               TerminalAbilities abilities, std::chrono::milliseconds escapeWait) {
    return std::make_unique<TerminalBackend>(screen, std::make_unique<TerminalDevice>(path), abilities, escapeWait);
}

std::unique_ptr<Backend> makeTerminalBackend(Screen& screen, std::chrono::milliseconds escapeWait) {
    const TerminalAbilities abilities = terminalAbilities(processEnvironment());
    return std::make_unique<TerminalBackend>(screen, TerminalDevice::openStandard(), abilities, escapeWait);
}

}  // namespace vren
