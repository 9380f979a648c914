/*
 * Holds the command-line help as string constants and hands out one command's text by its name.
 * The longer texts are private to this file and are reached through commandHelp, while kUsage
 * stands outside the unnamed namespace as the summary of the commands. The texts are plain
 * literals, so nothing here formats or computes them: sizes, offsets and limits are typed in by
 * hand and have to be changed together with the constants and layouts they describe. A new command
 * needs a line in kUsage, a text of its own and a branch in commandHelp.
 */
#include "help_texts.h"

namespace vren::records {
namespace {

// A backslash is doubled in these literals to print once. For \xNN this is more than looks: with a
// single backslash C++ would read it as its own hexadecimal escape. The 79 characters follow from
// the record length, 80 bytes less the kind letter at position 0. The runs of blanks inside the
// example records place their fields in columns, so they must survive any rewrapping of the text.
constexpr const char* kConfigHelp =
    "usage: vren-records config SOURCE OUTPUT\n"
    "Writes the configuration file VREN-CFG.DAT from a UTF-8 text source, one\n"
    "80-byte record per line: the kind letter, then the record's text from\n"
    "position 1 (at most 79 characters, padded with blanks). For example\n"
    "    AMARGOT                                  own player, positions 1-25\n"
    "    P\\VREN\\FACES\\                            face directory\n"
    "    CNMARGOT                   MARGOT        face record: mark, name, code\n"
    "    RNDESMOND                                directory record\n"
    "    ENVRENNET QWK       V01PKZIP   PKUNZIP Vren network board\n"
    "Lines that are empty or start with '#' are comments. \\xNN is the byte NN\n"
    "(two hexadecimal digits); any other backslash is a backslash.\n"
    "Refused, because the composer would misread it: a kind that is not a\n"
    "capital letter, and a ':' in the name of an A or R record (it would split\n"
    "the fields of a message). Write such a byte as \\xNN to keep it anyway.\n"
    "Every fault is reported with its line; nothing is written then.\n"
    "OUTPUT is written as the composer writes it: a lock another program holds\n"
    "is waited for up to 2 seconds (then nothing is written, status 1), links,\n"
    "owner, group and mode stay, and a missing folder is not made. A text that\n"
    "'dump' made is written only over the bytes it was dumped from (see dump).\n";

// The offsets can be checked by adding each width to the offset before it: 0 + 12 = 12, 12 + 28 =
// 40, 40 + 25 = 65, 65 + 25 = 90, 90 + 56 = 146, 146 + 1500 = 1646, 1646 + 27 = 1673, and 1673 + 3
// = 1676, the length given at the top. The fields leave no gap, which is why the unused ranges are
// listed by name as well. Changing one width moves the offsets after it and the total.
constexpr const char* kHandoverHelp =
    "usage: vren-records handover SOURCE OUTPUT\n"
    "Writes the hand-over record VREN-IN.DAT (1676 bytes) from a UTF-8 text\n"
    "source of 'name = value' lines ('name += value' appends). Fields, by\n"
    "offset: packetFileName (0, 12 bytes), unused12 (12, 28), gameName (40, 25),\n"
    "fieldTwo (65, 25), unused90 (90, 56), messageText (146, 1500), unused1646\n"
    "(1646, 27), boardC (1673, 3); unset bytes are blanks.\n"
    "A value loses its surrounding blanks unless it stands in double quotes.\n"
    "'bodyLine = text' adds a message line of 70 characters; '{body}' in a value\n"
    "is replaced by the lines run together without trailing blanks.\n"
    "'rest = bytes' adds bytes after the record; 'fileLength = N' makes the file\n"
    "N bytes long when it is shorter than the record.\n"
    "\\xNN is the byte NN; any other backslash is a backslash. A ':' in a body\n"
    "line or in fieldTwo would split the message and is refused; write \\x3A to\n"
    "keep it anyway. Every fault is reported with its line; nothing is written.\n"
    "OUTPUT is written as the composer writes it: a lock another program holds\n"
    "is waited for up to 2 seconds (then nothing is written, status 1), links,\n"
    "owner, group and mode stay, and a missing folder is not made. A text that\n"
    "'dump' made is written only over the bytes it was dumped from (see dump).\n";

// The three fields add up to the stated length: 1500 + 25 + 1 = 1526. The text leans on the
// hand-over help for quotes, escapes, {body} and fileLength, so a change to those rules there must
// hold for this command too.
constexpr const char* kOutgoingHelp =
    "usage: vren-records outgoing SOURCE OUTPUT\n"
    "Writes the outgoing message VREN-OUT.DAT from a UTF-8 text source of\n"
    "'name = value' lines, as for handover. Fields, by offset: outgoingText\n"
    "(0, 1500 bytes), addresseeName (1500, 25), messageKind (1525, 1); the file\n"
    "is 1526 bytes, and 'rest = bytes' adds what an older, longer file kept\n"
    "after them. bodyLine, {body}, quotes, \\xNN and fileLength as for handover.\n"
    "A ':' in addresseeName (a player's name, which the text carries between\n"
    "colons) is refused; write \\x3A to keep it anyway. Every fault is\n"
    "reported with its line; nothing is written then.\n"
    "OUTPUT is written as the composer writes it: a lock another program holds\n"
    "is waited for up to 2 seconds (then nothing is written, status 1), links,\n"
    "owner, group and mode stay, and a missing folder is not made. A text that\n"
    "'dump' made is written only over the bytes it was dumped from (see dump).\n";

// The limit of 64 MiB is kLargestRecordFileBytes, and the record sizes repeat those in the help of
// the writing commands. The upper bound of 1676 bytes for an outgoing message leaves room for 150
// bytes after its 1526, which a dump carries as "rest". The quoted fingerprint marker is wrapped
// over two lines here; in a dump it stands on one line, since fingerprintIn looks for "#
// fingerprint " at the start of a line. Removing that line works because fingerprintIn then finds
// nothing to compare.
constexpr const char* kDumpHelp =
    "usage: vren-records dump [--force] config|handover|outgoing FILE\n"
    "Writes a record file as the text source its writing command reads, on\n"
    "standard output: writing the text back gives the same bytes, the unused\n"
    "ranges, NUL bytes and characters above 127 included. Bytes that have no\n"
    "plain form, or that the writing command would refuse as plain text, are\n"
    "written as \\xNN escapes. The body of a message (the field after\n"
    "VRENMESS=) is written as bodyLine lines of 70 characters wherever they\n"
    "give it exactly, so that it can be edited line by line. A configuration\n"
    "file that ends inside a record is dumped up to its last whole record, and\n"
    "the command then fails.\n"
    "A file whose size does not fit the kind (a configuration file is whole\n"
    "records of 80 bytes, a hand-over record 1676 bytes, an outgoing message\n"
    "1526 to 1676 bytes) is refused with exit status 1; --force dumps it anyway.\n"
    "The text carries a fingerprint of the bytes it was made from ('#\n"
    "fingerprint' line): writing it back refuses, with exit status 1 and one\n"
    "line saying what changed, a file that has changed since (a composer added\n"
    "a player meanwhile); dump it again then. Remove the line to write the text\n"
    "whatever the file holds. 'vren-records player' changes one player without\n"
    "a dump.\n"
    "A device, a FIFO or a folder, and a file larger than 64 MiB (far larger\n"
    "than any record file), is refused before a byte is read.\n";

// The limit of 25 characters is the width of a name in the records, as in positions 1-25 of an
// own-player record and the 25 bytes of addresseeName. It counts characters of the PC set, where é
// is one byte, and not UTF-8 bytes, where it is two. The literal holds that letter itself, so this
// source file has to stay UTF-8 for the help to print properly.
constexpr const char* kPlayerHelp =
    "usage: vren-records player add FILE NAME\n"
    "       vren-records player rename FILE NAME NEWNAME\n"
    "       vren-records player delete FILE NAME\n"
    "Changes one player of the directory in the configuration file FILE\n"
    "(VREN-CFG.DAT) in one write under the file's lock, as the composer's\n"
    "player directory does: add writes NAME as a new last record (kind R, in\n"
    "force), rename writes NEWNAME over the first listed player NAME, delete\n"
    "marks that record deleted (Y). Names are UTF-8, stored in the PC\n"
    "character set (é as 130) and in capitals, at most 25 characters, without\n"
    "':' or control codes. Nothing else in the file changes, so composers and\n"
    "the game system may run meanwhile. A name already listed (add, or the new\n"
    "name of rename) or not listed (rename, delete) is refused with exit status\n"
    "1; so is a lock that another program holds for more than 2 seconds.\n";

// Describes what initDrive lays: the seven files of kSampleFiles, the configuration and the
// hand-over record, nine in all. The player names, the face directory and the board repeat
// kInitialConfiguration, so an edit there has to be made here as well. A directory in use is left
// as it is because initDrive refuses it before its first write.
constexpr const char* kInitHelp =
    "usage: vren-records init DIRECTORY\n"
    "Lays a drive a run of the composer works on in DIRECTORY, which must be\n"
    "empty or not yet there, from the sample drive installed with the\n"
    "programs: the backdrop bands \\GFX\\COMPOSER.001-004, the font\n"
    "\\VREN\\CHARS.SET, the stock faces \\VREN\\FACES\\NPY.FCE and NPH.FCE, a\n"
    "configuration \\VREN\\VREN-CFG.DAT (the player MARGOT at this installation,\n"
    "faces in \\VREN\\FACES\\, DESMOND in the player directory, the board\n"
    "VRENNET) and a hand-over record \\VREN\\VREN-IN.DAT that asks for a new\n"
    "game. 'vren-records config' and 'vren-records handover' then make it your\n"
    "own. A directory that is not empty is refused and left as it is.\n";

// The two face limits differ, so a face can pass for one place and fail for the other: at 400 x
// 120 it is within the writer's 540 but past the addressee's 330. The "note:" lines match the
// notes that DriveReport keeps apart from its problems, and by this text they leave the exit
// status at 0. That nothing on the drive changes rests on CheckRun setting its files to look only.
constexpr const char* kCheckHelp =
    "usage: vren-records check DRIVE [DIRECTORY]\n"
    "Checks a drive before a player meets a failure: goes through what a run of\n"
    "the composer reads, with DRIVE as the root of the drive (VREN_DRIVE) and\n"
    "DIRECTORY as the backdrop directory the game system passes on the command\n"
    "line (default \\GFX\\): the backdrop directory, the bands COMPOSER.001-004,\n"
    "the font \\VREN\\CHARS.SET, \\VREN\\VREN-CFG.DAT with every face it names and\n"
    "the stock faces NPY.FCE and NPH.FCE, \\VREN\\VREN-IN.DAT (for a new game\n"
    "also the boards to choose from and whether the record can be written\n"
    "back), whether the user running the check may write \\VREN\\VREN-OUT.DAT\n"
    "(or make it where there is none), and the side record of a write that a\n"
    "killed run left unfinished beside any of the three record files.\n"
    "Each problem is one line: the DOS path, the host path in parentheses, the\n"
    "failure the composer would stop with (or what the run would lack), and\n"
    "why. Images are checked against their places: the bands on the 640 x 350\n"
    "screen, faces at most 540 x 120 for the writer and 330 x 120 for the\n"
    "addressee, glyphs inside their 100-byte slots and 6-pixel cells.\n"
    "A DIRECTORY or face directory that does not start with \\ is taken from the\n"
    "current directory, as the composer takes it.\n"
    "Lines starting 'note:' need no change. Nothing on the drive is changed.\n"
    "Exit status 0 when a run would meet no problem, 1 when it would.\n";

}  // namespace

// The descriptions are lined up by blanks inside the literals, where a doubled backslash takes two
// columns in the source but one on the screen. Judge the alignment by the printed text.
const char* const kUsage =
    "usage: vren-records config SOURCE OUTPUT     write \\VREN\\VREN-CFG.DAT\n"
    "       vren-records handover SOURCE OUTPUT   write \\VREN\\VREN-IN.DAT\n"
    "       vren-records outgoing SOURCE OUTPUT   write \\VREN\\VREN-OUT.DAT\n"
    "       vren-records dump [--force] KIND FILE a record file as text (KIND:\n"
    "                                             config, handover, outgoing)\n"
    "       vren-records player add|rename|delete FILE NAME [NEWNAME]\n"
    "                                             one player of VREN-CFG.DAT\n"
    "       vren-records init DIRECTORY           lay a new drive from the sample\n"
    "       vren-records check DRIVE [DIRECTORY]  what a run would fail on\n"
    "       vren-records --version | -h | --help\n"
    "Record files of the VREN game system as readable UTF-8 text, and a check\n"
    "of a drive. 'vren-records COMMAND --help' tells more about a command.\n";

// Names are compared whole and by case, so the order of the tests does not matter and "Config"
// matches nothing. The result points to a literal that lives as long as the program and is not to
// be freed.
const char* commandHelp(std::string_view command) {
    if (command == "config") return kConfigHelp;
    if (command == "handover") return kHandoverHelp;
    if (command == "outgoing") return kOutgoingHelp;
    if (command == "dump") return kDumpHelp;
    if (command == "init") return kInitHelp;
    if (command == "player") return kPlayerHelp;
    if (command == "check") return kCheckHelp;
    // An unknown name, an empty one and options such as "--version" end here, so a caller has to
    // test for null before printing.
    return nullptr;
}

}  // namespace vren::records
