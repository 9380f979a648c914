// The operations that can stop a run with a failure, and the address each
// one prints in the failure line ("... at address 9957:0021"): four hex
// digits for the operation's place, four for the operation. The addresses
// are fixed here, so the same failure prints the same address however the
// code around it moves; a new failing operation gets a row of its own with
// an address no other row has.
#pragma once

#include <cstddef>
#include <string_view>

namespace vren {

enum class FailingOperation : unsigned char {
    unnamed,  // a caller that never shows a failure line (tests, fuzz targets)
    // The DOS bridge's host side.
    bridgeExchangeFile,
    bridgeCallFolder,
    // \VREN\VREN-CFG.DAT: read whole, and its player directory changed.
    configOpen,
    configLength,
    configExpectRecords,
    configRead,
    configLengthAfterWrite,
    directoryAddOpen,
    directoryAddLength,
    directoryAddWrite,
    directoryChangeOpen,
    directoryChangeWrite,
    directoryDeleteOpen,
    directoryDeleteRead,
    directoryDeleteWrite,
    // The message written out.
    messageOpen,
    messageWrite,
    // The pictures: the faces, the font's glyphs, the backdrop.
    faceLoad,
    faceDraw,  // the face drawn, and named for the failure's detail
    glyphDraw,
    backdropLoad,
    backdropDraw,  // the band drawn, and named for the failure's detail
    fontLoad,
    // What main() catches that no operation stopped with.
    outOfMemory,
    systemError,
    // The hand-over record: read, and written back by a new game.
    handoverOpen,
    handoverRead,
    handoverLength,
    newGameHandoverOpen,
    newGameHandoverRead,
    newGameHandoverLength,
    newGameHandoverWrite,
    // The operator's tool: the check of a drive.
    checkHostPath,
    checkImageLoad,
    checkBackdropDraw,
    checkFaceDraw,
    checkOpen,
    checkLength,  // the length, and whether this user may write the file
    checkReadFirst,
    checkPendingWrite,
    checkWriteRefusal,
    // The operator's tool: the player directory and whole record files.
    playerRead,
    playerOpen,
    playerLength,
    playerAdd,
    playerRename,
    playerDelete,
    recordWriteOpen,
    recordWriteReadWhole,
    recordWriteWhole,  // stays last: the table's length is checked by it
};

struct FailureAddress {
    FailingOperation operation;
    std::string_view address;  // "XXXX:XXXX"
};

// One row an operation, in the order of the enumeration.
inline constexpr FailureAddress kFailureAddresses[] = {
    {FailingOperation::unnamed, "0000:0000"},
    {FailingOperation::bridgeExchangeFile, "08D6:0037"},
    {FailingOperation::bridgeCallFolder, "08D6:005F"},
    {FailingOperation::configOpen, "9957:001E"},
    {FailingOperation::configLength, "9957:001F"},
    {FailingOperation::configExpectRecords, "9957:0020"},
    {FailingOperation::configRead, "9957:0021"},
    {FailingOperation::configLengthAfterWrite, "9957:003D"},
    {FailingOperation::directoryAddOpen, "9957:0082"},
    {FailingOperation::directoryAddLength, "9957:0083"},
    {FailingOperation::directoryAddWrite, "9957:0086"},
    {FailingOperation::directoryChangeOpen, "9957:008C"},
    {FailingOperation::directoryChangeWrite, "9957:008E"},
    {FailingOperation::directoryDeleteOpen, "9957:0094"},
    {FailingOperation::directoryDeleteRead, "9957:0095"},
    {FailingOperation::directoryDeleteWrite, "9957:0097"},
    {FailingOperation::messageOpen, "E073:0058"},
    {FailingOperation::messageWrite, "E073:0059"},
    {FailingOperation::faceLoad, "5A12:0021"},
    {FailingOperation::faceDraw, "5A12:0022"},
    {FailingOperation::glyphDraw, "C02F:0022"},
    {FailingOperation::backdropLoad, "A6C8:001B"},
    {FailingOperation::backdropDraw, "A6C8:001C"},
    {FailingOperation::fontLoad, "A6C8:0020"},
    {FailingOperation::outOfMemory, "AF93:009F"},
    {FailingOperation::systemError, "AF93:00A4"},
    {FailingOperation::handoverOpen, "F5EE:0010"},
    {FailingOperation::handoverRead, "F5EE:0011"},
    {FailingOperation::handoverLength, "F5EE:0012"},
    {FailingOperation::newGameHandoverOpen, "2F8F:001E"},
    {FailingOperation::newGameHandoverRead, "2F8F:001F"},
    {FailingOperation::newGameHandoverLength, "2F8F:0020"},
    {FailingOperation::newGameHandoverWrite, "2F8F:0024"},
    {FailingOperation::checkHostPath, "D932:0014"},
    {FailingOperation::checkImageLoad, "AE27:0034"},
    {FailingOperation::checkBackdropDraw, "AE27:004C"},
    {FailingOperation::checkFaceDraw, "AE27:0089"},
    {FailingOperation::checkOpen, "AE64:002C"},
    {FailingOperation::checkLength, "AE64:002D"},
    {FailingOperation::checkReadFirst, "AE64:002E"},
    {FailingOperation::checkPendingWrite, "AE64:003A"},
    {FailingOperation::checkWriteRefusal, "AE64:008C"},
    {FailingOperation::playerRead, "7C91:001D"},
    {FailingOperation::playerOpen, "7C91:0030"},
    {FailingOperation::playerLength, "7C91:0031"},
    {FailingOperation::playerAdd, "7C91:0037"},
    {FailingOperation::playerRename, "7C91:003C"},
    {FailingOperation::playerDelete, "7C91:003F"},
    {FailingOperation::recordWriteOpen, "E021:001C"},
    {FailingOperation::recordWriteReadWhole, "E021:001F"},
    {FailingOperation::recordWriteWhole, "E021:0026"},
};

constexpr bool rowsInEnumerationOrder() {
    for (std::size_t i = 0; i < std::size(kFailureAddresses); ++i) {
        if (static_cast<std::size_t>(kFailureAddresses[i].operation) != i) return false;
    }
    return true;
}
static_assert(rowsInEnumerationOrder(), "each operation's row stands at its own place");
static_assert(kFailureAddresses[std::size(kFailureAddresses) - 1].operation == FailingOperation::recordWriteWhole,
              "every operation has its row");

// "XXXX:XXXX", the address the failure line prints for `operation`.
constexpr std::string_view failureAddress(FailingOperation operation) {
    return kFailureAddresses[static_cast<std::size_t>(operation)].address;
}

}  // namespace vren
