#include "record_checks.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "core/config_file.h"
#include "core/handover_record.h"
#include "core/text.h"
#include "exchange/outgoing_message.h"
#include "setup/board_list.h"

namespace vren::records {
namespace {

constexpr std::size_t kIncomingLineSlots = 500;

// A record file the run opens: a missing one it creates empty, which leaves
// the run without the file's content; a missing directory stops it.
bool recordFilePresent(CheckRun& run, const std::string& path, const std::string& whatTheRunLacks) {
    if (run.existsOnDrive(path)) return true;
    const std::string directory = path.substr(0, path.find_last_of('\\') + 1);
    std::error_code ec;
    if (!std::filesystem::is_directory(run.hostPath(directory), ec)) {
        run.problem(path, "Path not found", "there is no directory " + directory);
    } else {
        run.problem(path, "missing", whatTheRunLacks);
    }
    return false;
}

struct OpenedFile {
    std::int64_t length;
    bool readOnly;
};

// Opens a record file as the run does, only to look at it, reading record 1
// into `record` when given; nothing when the open fails, which is a problem
// then. Whether this user could write it is asked apart, without writing.
std::optional<OpenedFile> openRecordFile(CheckRun& run, const std::string& path, int recordLength,
                                         std::string* record = nullptr) {
    OpenedFile opened{};
    if (!run.attempt(path, [&] {
            RecordFile file(run.files(), path, recordLength, FailingOperation::checkOpen);
            opened = {file.length(FailingOperation::checkLength),
                      run.files().writeRefusal(path, FailingOperation::checkLength) != 0};
            if (record) *record = file.read(1, FailingOperation::checkReadFirst);
        })) {
        return std::nullopt;
    }
    return opened;
}

// A side record that a killed run's write left beside the file: the next
// run finishes that write, or drops the side record where the file changed
// since (the record may then be torn).
void checkPendingWrite(CheckRun& run, const std::string& path) {
    Files::PendingWrite pending = Files::PendingWrite::none;
    const auto look = [&] { pending = run.files().pendingWrite(path, FailingOperation::checkPendingWrite); };
    if (!run.attempt(path, look)) return;
    if (pending == Files::PendingWrite::finished) {
        run.note(path, "a side record of an unfinished write: the next run finishes that write");
    } else if (pending == Files::PendingWrite::dropped) {
        run.problem(path, "unfinished write",
                    "a side record that no longer fits the file: the next run drops it, and the record it was "
                    "for may be torn");
    }
}

void readOnlyProblem(CheckRun& run, const std::string& path, const std::string& writtenBy) {
    run.problem(path, "Path/File access error", "the file is read-only, and " + writtenBy + " writes it");
}

void checkNewGame(CheckRun& run) {
    Composer& c = run.composer();
    if (!run.attempt(ConfigRecord::kPath, [&] { loadBoardList(c); })) return;
    if (c.list->listCount == 0) {
        run.problem(ConfigRecord::kPath, "no bulletin board (E or T record marked N)",
                    "the hand-over asks for a new game, and the player has no board to choose");
    }
    c.list.reset();
}

}  // namespace

Configuration checkConfiguration(CheckRun& run) {
    const std::string path = ConfigRecord::kPath;
    const std::string lacks = "the run creates it empty: no sender, no faces, no players or boards to choose";
    checkPendingWrite(run, path);
    if (!recordFilePresent(run, path, lacks)) return Configuration::absent;
    const auto opened = openRecordFile(run, path, ConfigRecord::kLength);
    if (!opened) return Configuration::unreadable;
    if (opened->length % ConfigRecord::kLength != 0) {
        run.note(path, std::to_string(opened->length) + " bytes, not a whole number of 80-byte records; the "
                           "composer reads " + std::to_string(recordCount(opened->length, ConfigRecord::kLength)));
    }
    if (opened->readOnly) run.note(path, "read-only: adding, changing or deleting a player would stop the run");
    if (!run.attempt(path, [&] { loadOwnPlayerName(run.composer()); })) return Configuration::unreadable;
    if (withoutTrailingBlanks(run.composer().ownPlayerName).empty()) {
        run.problem(path, "no own-player record (A)", "messages go out without a sender");
    }
    return Configuration::readable;
}

void checkHandover(CheckRun& run) {
    const std::string path = HandoverRecord::kPath;
    checkPendingWrite(run, path);
    if (!recordFilePresent(run, path, "the run goes on as an ordinary run without what the game system hands over")) {
        return;
    }
    HandoverRecord record;
    const auto opened = openRecordFile(run, path, HandoverRecord::kLength, &record.bytes);
    if (!opened) return;
    record.heldBytes = HandoverRecord::heldBytesIn(opened->length);
    if (opened->length < HandoverRecord::kLength) {
        run.problem(path, "short", std::to_string(opened->length) +
                                       " bytes of the record's 1676: the fields read blanks from there");
    }
    if (asksForNewGame(record)) {
        if (opened->readOnly) readOnlyProblem(run, path, "the new-game setup");
        checkNewGame(run);
        return;
    }
    const std::string text = record.fieldText(HandoverRecord::kMessageText);
    if (std::count(text.begin(), text.end(), ':') >= static_cast<std::ptrdiff_t>(kIncomingLineSlots)) {
        run.note(path, "the incoming text has more than 500 fields: a run reads the first 500");
    }
}

// The run writes the accepted message last; failing there loses it, after
// the player has typed it all. The user running the check stands for the
// player: may that user write the file, or make it where there is none?
void checkOutgoing(CheckRun& run) {
    const std::string path = OutgoingRecord::kPath;
    checkPendingWrite(run, path);
    if (run.existsOnDrive(path)) {
        const auto opened = openRecordFile(run, path, OutgoingRecord::kRecordLength);
        if (opened && opened->readOnly) readOnlyProblem(run, path, "accepting a message");
        return;
    }
    int refusal = 0;
    const auto ask = [&] { refusal = run.files().writeRefusal(path, FailingOperation::checkWriteRefusal); };
    if (!run.attempt(path, ask)) return;
    // Without \VREN\ at all, the run stops long before (the other files say so).
    if (refusal != 0 && refusal != ENOENT) {
        run.problem(path, "Path/File access error",
                    "there is no such file yet, and this user may not create files in its directory");
    }
}

}  // namespace vren::records
