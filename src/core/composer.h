// The program-wide state of one run and the platform it runs on. Every
// procedure of the program takes a Composer& and leaves its results here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/draft.h"
#include "core/field_widths.h"
#include "core/image_arrays.h"
#include "core/message_geometry.h"
#include "platform/draft/draft_store.h"
#include "platform/platform.h"
#include "core/handover_record.h"
#include "core/loaded_list.h"

namespace vren {

// What a step of the run leaves to its caller: the run goes on, or it has
// come to its normal end, and every caller up to main returns at once.
enum class [[nodiscard]] Next { goOn, end };

struct ProgramState {
    std::string subject;          // always kSubjectWidth characters once set
    std::string bannerText;
    std::string insertIndicator;  // "OFF" or "ON "
    std::int16_t topOffset = 0;   // 0-8
    std::int16_t cursorRow = 0;   // 4-14
    std::int16_t cursorColumn = 0;  // 1-70
    // The line editor's results as the state record keeps them; callers read
    // the FieldEnd that editLine() returns instead, except for these two.
    std::string editText;         // the field as typed so far; the draft of the unsent message reads it
    std::string exitMark;         // "EXIT" or empty; read only by escapedSinceLastEnter() (line_editor.h)
    std::array<std::string, 3> playerNames{};  // 1 = the writer, 2 = the addressee
};

// The scan-code characters of the extended keys.
struct KeyCodeTable {
    char keyF1 = 0, keyF2 = 0, keyF3 = 0, keyF4 = 0, keyF5 = 0, keyF6 = 0, keyF7 = 0;
    char keyLeft = 0, keyRight = 0, keyUp = 0, keyDown = 0;
    char keyHome = 0, keyEnd = 0, keyPageUp = 0, keyPageDown = 0;
    char keyInsert = 0, keyDelete = 0;
};
KeyCodeTable buildKeyCodeTable();

struct EditorBuffer {
    static constexpr int kLines = kMessageLines;
    static constexpr int kOverflow = 20;   // never shown, never sent
    static constexpr int kLineWidth = kMessageLineWidth;
    std::array<std::string, 21> lines{};       // slot 0 stays empty
    std::array<std::int16_t, 21> caseFlags{};  // 0 or 1
};

// The draft of the unsent message (editor/unsent_draft.h): where it is kept
// (none: no drafts, as in most tests and in key scripts' runs), what ties it
// to this run, and the message as editing began, which is never kept as a
// draft.
struct DraftKeeping {
    DraftStore* store = nullptr;
    DraftTies ties;
    std::optional<Draft> base;
    DraftTyping typing = DraftTyping::nothing;
    int typingColumn = 1;  // where the line editor's cursor stands meanwhile
    Draft now;             // the draft after the last key, and its text: their room is used again
    std::string text;
};

// What the line editor reports after each key it takes, the key that ends
// the edit included: the key and the field before and after it. Whatever
// follows the typing (the draft of the unsent message, the undo history)
// listens to it (`Composer::keyListeners`).
struct FieldAfterKey {
    std::string_view key;         // as the line editor reads it: one byte, or NUL and a scan code
    std::string_view textBefore;  // exactly the field's width, as is the text after
    int positionBefore = 1;       // the cursor's cell, from 1
    std::string_view text;
    int position = 1;
    bool endsEdit = false;
};
struct Composer;
using KeyListener = std::function<void(Composer&, const FieldAfterKey&)>;

struct Composer {
    Composer(Platform& platform, std::string commandLine)
        : platform(platform), screen(platform.screen), commandLine(std::move(commandLine)) {}

    Platform& platform;
    Screen& screen;
    std::string commandLine;  // the backdrop directory prefix

    ProgramState state;
    KeyCodeTable keys;
    EditorBuffer buffer;
    std::array<std::string, 501> incomingLines{};  // filled from index 1
    std::int16_t incomingLineCount = 0;
    HandoverRecord handover;
    std::string ownPlayerName;
    std::string carriedDate;
    std::string carriedId;
    ImageArray glyphArray{kGlyphArrayWords};
    std::string faceDirectory;
    // The records of the configuration file as the run read it once, kept
    // true by the run's own writes (core/config_file.h); none before.
    std::optional<std::vector<std::string>> configRecords;
    std::optional<LoadedList> list;  // alive while a list screen needs it
    DraftKeeping draft;
    // Called in turn after each key the line editor takes (ListeningToKeys in
    // editor/line_editor.h adds one for a while).
    std::vector<KeyListener> keyListeners;
    bool wordWrap = false;  // VREN_WRAP=on: a word typed across column 70 goes on to the next line
};

}  // namespace vren
