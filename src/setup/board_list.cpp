#include "setup/board_list.h"

#include "core/composer.h"
#include "core/text.h"
#include "core/config_file.h"
#include "setup/list_loader.h"

namespace vren {
namespace {

bool isBoardInForce(const ConfigRecord& record) {
    return (record.kind == 'E' || record.kind == 'T') && record.inForce();
}

std::optional<std::string> boardEntry(const ConfigRecord& record) {
    if (!isBoardInForce(record)) return std::nullopt;
    return boardLine(record);
}

}  // namespace

std::string boardLine(const ConfigRecord& record) {
    const std::string_view text = record.text;
    // The columns and the blanks between them add up to kBoardLineWidth: 8+1+10+1+3+1+8+1+8+1+20 =
    // 62.
    std::string line = paddedPart(text, 2, 8) + " " + paddedPart(text, 10, 10) + " " + paddedPart(text, 20, 3) +
                       " " + paddedPart(text, 23, 8) + " " + paddedPart(text, 31, 8) + " ";
    std::string description = paddedPart(text, 39, 20);
    // In range even for a short record, since paddedPart fills the description to 20 characters.
    description[0] = capital(description[0]);
    for (std::size_t i = 1; i < description.size(); ++i) description[i] = smallLetter(description[i]);
    return line + description;
}

bool addBoardEntry(LoadedList& list, int recordNumber, const ConfigRecord& record) {
    return addListEntry(list, recordNumber, record, boardEntry);
}

void loadBoardList(Composer& c) { loadList(c, std::string(kBoardLineWidth, ' '), boardEntry); }

ListScreen boardListScreen() {
    return {.left = 45, .top = 30, .right = 585, .bottom = 260,
            .title = {"Select Local or National(Inter) BBS names", 4, 20},
            .subtitle = {"Select item from list", 18, 30},
            .header = {"<Name  > <Format  > <C> <Packer> <UnPack> <Description       >", 6, 11},
            .firstListRow = 7, .numberColumn = 7, .entryColumn = 11,
            .entryColour = [](const LoadedList& list, int entry) { return list.listKinds[entry] == 'E' ? 13 : 5; },
            .resultWidth = kBoardLineWidth,
            .drawAdditions = {},
            .letterCommand = {}};
}

std::string chooseBoard(Composer& c) {
    loadBoardList(c);
    return runListSelector(c, boardListScreen());
}

}  // namespace vren
