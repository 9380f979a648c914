/*
 * Lists the directory's players for choosing an opponent and carries out the add, edit and delete
 * commands on the way. The selector passes letter keys to playerCommand together with its own
 * view. Each command that goes ahead follows the same path: find the entry, change the file
 * through its record number, load c.list again, settle the highlight and redraw the rows. Loading
 * again replaces the list's contents, so positions and record numbers taken earlier must not be
 * used after it.
 */
#include "setup/player_directory.h"

#include <optional>
#include <utility>

#include "editor/line_editor.h"
#include "core/composer.h"
#include "core/text.h"
#include "core/config_file.h"
#include "setup/list_loader.h"

namespace vren {
namespace {

constexpr int kPromptRow = 6;
constexpr int kPromptColumn = 19;
constexpr int kPromptColour = 11;
constexpr int kNameColumn = 28;
// One column left of the name, so that the text between the brackets lines up with the list
// entries.
constexpr int kBracketColumn = kNameColumn - 1;

void drawLegend(Composer& c) {
    struct Command {
        int row;
        const char* letter;
        const char* meaning;
    };
    static constexpr Command kCommands[] = {{19, "(A)", "Add New Valid Player"},
                                            {20, "(E)", "Edit Existing Player"},
                                            {21, "(D)", "Delete Existing Player"}};
    c.screen.setTextColor(15);
    for (const Command& command : kCommands) {
        c.screen.moveCursor(command.row, 24);
        c.screen.printLine(command.letter);
    }
    c.screen.setTextColor(14);
    for (const Command& command : kCommands) {
        c.screen.moveCursor(command.row, kNameColumn);
        c.screen.printLine(command.meaning);
    }
}

std::optional<std::string> directoryEntry(const ConfigRecord& record) {
    if (record.kind != 'R' || !record.inForce()) return std::nullopt;
    // The name starts at character 2 of the record and is padded to full width, which lets a blank
    // one compare equal to kBlankPlayerEntry.
    return paddedPart(record.text, 2, kPlayerNameWidth);
}

bool isBlankName(std::string_view name) { return name == kBlankPlayerEntry; }

// Edits a name in brackets on `screenRow`; the name to write, or nothing when
// the edit was left with Escape or left the name blank.
std::optional<std::string> editName(Composer& c, int screenRow, std::string_view start) {
    c.screen.setTextColor(15);
    c.screen.moveCursor(screenRow, kBracketColumn);
    c.screen.printText("(" + std::string(kBlankPlayerEntry) + ")");
    FieldEnd end = editLine(c, screenRow, kNameColumn, kPlayerNameWidth, start, EditMode::field,
                            LetterCase::inCapitals, fieldEndKeys(c.keys));
    c.screen.moveCursor(screenRow, kBracketColumn);
    // Writes blanks over both brackets and leaves the edited text between them, also when the edit
    // is about to be dropped; the callers' redraw then shows what the list holds.
    c.screen.printText(" " + end.text + " ");
    // Escape counts even when the field holds text, so an abandoned edit never reaches the file.
    if (isBlankName(end.text) || escapedSinceLastEnter(c.state)) return std::nullopt;
    // The move is spelled out because a member of a local object is not moved by a plain return.
    return std::move(end.text);
}

void deletePlayer(Composer& c, const ListScreen& screen, ListView& view) {
    const int k = view.highlightedEntry();
    // Unused entries have no record behind them, so a highlight paged past the end must not reach
    // the file.
    if (isBlankName(c.list->listEntries[k]) || k > c.list->listCount) return;
    // The list leaves out records of other kinds, so an entry's position is not its place in the
    // file: entry 3 may come from record 7.
    markDirectoryRecordDeleted(c, c.list->listRecordNumbers[k]);
    loadPlayerDirectory(c);
    view = highlightAfterDelete(view, c.list->listCount);
    showListRows(c, screen, view);
}

void editPlayer(Composer& c, const ListScreen& screen, ListView& view) {
    const int k = view.highlightedEntry();
    if (isBlankName(c.list->listEntries[k])) return;
    const std::string start = c.list->listEntries[k];
    if (const auto name = editName(c, screenRowOf(screen, view.highlightedRow), start)) {
        changeDirectoryRecord(c, c.list->listRecordNumbers[k], *name);
    }
    // Done after an abandoned edit too, so the redraw puts the stored name back over whatever was
    // typed.
    loadPlayerDirectory(c);
    showListRows(c, screen, view);
}

void addPlayer(Composer& c, const ListScreen& screen, ListView& view) {
    if (c.list->listCount >= LoadedList::kCapacity) return;
    const auto place = placeForNewPlayer(view.pageOffset, *c.list);
    if (!place) return;
    const ListView before = view;
    // Only the page changes here; the highlight keeps its row number, so it may rest on a blank
    // row during the edit. viewAfterAdd settles that once the new count is known.
    view.pageOffset = place->pageOffset;
    showListRows(c, screen, view);
    const auto name = editName(c, screenRowOf(screen, place->row), kBlankPlayerEntry);
    if (name) addDirectoryRecord(c, *name);
    loadPlayerDirectory(c);
    // The place is passed on only when a name was written. After an abandoned add the highlight
    // may instead return to where it stood before the command.
    view = viewAfterAdd(view, before, name ? place : std::nullopt, c.list->listCount);
    showListRows(c, screen, view);
}

// The selector has already turned the key into a capital, so small letters work as well. Other
// keys leave the list and the view unchanged.
void playerCommand(Composer& c, const ListScreen& screen, ListView& view, char key) {
    switch (key) {
    case 'A': addPlayer(c, screen, view); break;
    case 'E': editPlayer(c, screen, view); break;
    case 'D': deletePlayer(c, screen, view); break;
    default: break;
    }
}

}  // namespace

bool addDirectoryEntry(LoadedList& list, int recordNumber, const ConfigRecord& record) {
    return addListEntry(list, recordNumber, record, directoryEntry);
}

void loadPlayerDirectory(Composer& c) { loadList(c, std::string(kBlankPlayerEntry), directoryEntry); }

ListScreen playerDirectoryScreen(std::string prompt) {
    ListScreen s{.left = 125, .top = 40, .right = 500, .bottom = 330,
                 .title = {"    Select The Addressee", 5, 26},
                 .subtitle = {"Select Item From List (PG-Up/Down)", 23, 23},
                 .header = {"< Player Name           >", 7, 28},
                 .firstListRow = 8, .numberColumn = 24, .entryColumn = kNameColumn,
                 .entryColour = [](const LoadedList&, int) { return 9; },
                 .resultWidth = kPlayerNameWidth,
                 .drawAdditions = {},
                 .letterCommand = playerCommand};
    // The closure owns its copy of the prompt, because it runs later, inside runListSelector, when
    // this function's parameter is gone.
    s.drawAdditions = [prompt = std::move(prompt)](Composer& c) {
        c.screen.setTextColor(kPromptColour);
        c.screen.moveCursor(kPromptRow, kPromptColumn);
        c.screen.printText(prompt);
        drawLegend(c);
    };
    return s;
}

std::string choosePlayer(Composer& c, std::string_view prompt) {
    loadPlayerDirectory(c);
    return runListSelector(c, playerDirectoryScreen(std::string(prompt)));
}

}  // namespace vren
