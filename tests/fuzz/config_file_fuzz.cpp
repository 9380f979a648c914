// The configuration file \VREN\VREN-CFG.DAT, which the game system writes:
// every reader of its records, the face lookup and both list screens. A
// face file the records name may be missing (a failure stop); nothing may
// read or write outside its storage.
#include "core/config_file.h"
#include "fuzz_platform.h"
#include "graphics/faces.h"
#include "setup/board_list.h"
#include "setup/player_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vren;
    if (size > 64 * ConfigRecord::kLength) return -1;
    fuzz::writeDriveFile("VREN/VREN-CFG.DAT", fuzz::asText(data, size));
    fuzz::FuzzComposer f;
    Composer& c = f.c;
    fuzz::endsInFailureStop([&] {
        c.platform.files.loadImageFile("\\VREN\\CHARS.SET", c.glyphArray.bytes());
        loadOwnPlayerName(c);
        fuzz::require(c.ownPlayerName.size() == 25, "an own name of the wrong width");
        (void)loadFaceList(c);
        c.state.playerNames[1] = c.ownPlayerName;
        c.state.playerNames[2] = "DESMOND";
        drawFaces(c);
    });
    fuzz::endsInFailureStop([&] { (void)choosePlayer(c, "Choose a player"); });
    fuzz::endsInFailureStop([&] { (void)chooseBoard(c); });
    return 0;
}
