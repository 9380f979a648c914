// vren-records, run as the build runs it: text sources in, record files out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "core/config_file.h"
#include "core/handover_record.h"
#include "record_size.h"
#include "run_binary.h"
#include "test_platform.h"
#include "test_helpers.h"

namespace vren::test {
namespace {

// The tool is expected in the same directory as the composer's binary, so both must be built
// before these tests run.
const std::filesystem::path kTool = std::filesystem::path(VRENMESS_BIN).parent_path() / "vren-records";

struct ToolRun {
    // The exit code, or -1 if the shell did not exit normally, so a run ended that way cannot pass
    // for one of the tool's own codes.
    int status;
    std::string errors;
    std::string output;  // standard output
};

// Single quotes keep blanks, backslashes and control codes from the shell, so an argument of one
// blank arrives as one word. An argument that itself holds a single quote would end the quoting,
// so callers must not pass one.
std::string quoted(const std::string& arg) { return "'" + arg + "'"; }

// GoogleTest builds a new fixture for each test, so each starts with its own drive. Within one
// test the runs share it: every call of tool() overwrites stdout.txt and errors.txt, and run()
// overwrites source.txt and the output record.
class VrenRecords : public ::testing::Test {
protected:
    // Runs the tool with `args`, each passed as one word, and `environment`
    // ("NAME=value ..." for the shell) added to its environment.
    ToolRun tool(const std::vector<std::string>& args, const std::string& environment = "") {
        // The environment is joined straight to the program's path, so a caller that passes one
        // must end it with a blank.
        std::string line = environment + kTool.string();
        for (const std::string& arg : args) line += " " + quoted(arg);
        line += " >" + drive.path("stdout.txt").string() + " 2>" + drive.path("errors.txt").string();
        // std::system gives a wait status, not an exit code, and returns once the shell is done,
        // so both output files are complete when they are read below.
        const int status = std::system(line.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, drive.read("errors.txt"), drive.read("stdout.txt")};
    }
    ToolRun run(const std::string& command, std::string_view source) {
        drive.write("source.txt", source);
        // The tool makes no folders, so the one for the output has to exist before the run.
        drive.makeDirectory("out");
        return tool({command, drive.path("source.txt").string(), drive.path("out/RECORD.DAT").string()});
    }
    // Dumps `file` and writes the dump back; the bytes written, or a failure.
    ::testing::AssertionResult readsBack(const std::string& kind, const std::filesystem::path& file) {
        // Returns an AssertionResult rather than asserting here, so the caller's EXPECT_TRUE
        // reports its own line, with the step that failed and the dump in the message.
        const ToolRun dump = tool({"dump", kind, file.string()});
        if (dump.status != 0) return ::testing::AssertionFailure() << "dump: " << dump.status << " " << dump.errors;
        // The kind to dump is also the name of the command that writes it. The dump carries the
        // fingerprint of `file`, but the bytes go to another path, so the check for a changed file
        // does not come into play.
        const ToolRun write = run(kind, dump.output);
        if (write.status != 0) return ::testing::AssertionFailure() << "write: " << write.errors << dump.output;
        std::ifstream in(file, std::ios::binary);
        if (output() != std::string(std::istreambuf_iterator<char>(in), {})) {
            return ::testing::AssertionFailure() << file << " reads back to other bytes from\n" << dump.output;
        }
        return ::testing::AssertionSuccess();
    }
    std::string output() { return drive.read("out/RECORD.DAT"); }
    TempDrive drive;
};

TEST_F(VrenRecords, AConfigSourceGivesOneRecordPerLine) {
    // The comment and the blank line give no record, a line may end in CR LF, and a lone kind
    // letter gives a record with empty text. É is two bytes in the source but one in the record,
    // so the blanks before the second name count characters, not source bytes.
    const ToolRun r = run("config",
                          "# a comment\n"
                          "AMARGOT\n"
                          "\n"
                          "CNRENÉE                    RENEE\r\n"
                          "P\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(output(), configRecordBytes('A', "MARGOT") +
                            configRecordBytes('C', "NREN\x90" "E                    RENEE") +
                            configRecordBytes('P', ""));
}

TEST_F(VrenRecords, AHandoverSourceSetsNamedFieldsOverBlanks) {
    // Quotes keep the outer blanks of a value, += joins on without adding anything between, and a
    // repeated bodyLine adds the next line of the body in place of {body}.
    const ToolRun r = run("handover",
                          "packetFileName = VRENNET.QWK\n"
                          "gameName = \"  SPACED  \"\n"
                          "messageText = A:B:\n"
                          "messageText += VRENMESS={body}:STOP\n"
                          "bodyLine = FIRST\n"
                          "bodyLine = \n"
                          "bodyLine = LAST  \n"
                          "boardC = V01\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    HandoverRecord expected;
    // Fields the source does not name must come out as blanks, so the expected record starts as
    // blanks over its full length.
    expected.bytes.assign(HandoverRecord::kLength, ' ');
    expected.set(HandoverRecord::kPacketFileName, "VRENNET.QWK");
    expected.set(HandoverRecord::kGameName, "  SPACED  ");
    // FIRST is padded with 65 blanks to its 70, the empty line is 70 more, and the last line is
    // not padded: its unquoted trailing blanks are dropped and :STOP follows at once.
    expected.set(HandoverRecord::kMessageText, "A:B:VRENMESS=FIRST" + std::string(65 + 70, ' ') + "LAST:STOP");
    expected.set(HandoverRecord::kBoardC, "V01");
    EXPECT_EQ(output(), expected.bytes);
}

TEST_F(VrenRecords, FaultsInASourceNameTheirLine) {
    const struct {
        const char* name;
        const char* command;
        std::string source;
        const char* where;
    } cases[] = {
        {"a config text of 80", "config", "# x\nA" + std::string(80, 'x') + "\n", ":2: "},
        {"a character outside the PC set", "config", "A\xE2\x82\xAC\n", ":1: "},
        {"an unknown field", "handover", "gameName = X\npacketName = Y\n", ":2: "},
        {"no equals sign", "handover", "gameName X\n", ":1: "},
        {"a field too long", "handover", "boardC = ABCD\n", ":1: "},
        {"a body line too long", "handover", "bodyLine = " + std::string(71, 'x') + "\n", ":1: "},
    };
    for (const auto& k : cases) {
        const ToolRun r = run(k.command, k.source);
        EXPECT_EQ(r.status, 1) << k.name;
        EXPECT_NE(r.errors.find(std::string("source.txt") + k.where), std::string::npos) << k.name << ": " << r.errors;
    }
}

TEST_F(VrenRecords, TheSampleReplyHoldsAMessageInTheOutgoingLayout) {
    std::ifstream in(std::filesystem::path(SOURCE_DIR) / "assets/records/reply.txt", std::ios::binary);
    const ToolRun r = run("handover", std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_EQ(r.status, 0) << r.errors;
    HandoverRecord record;
    record.bytes = output();
    std::string text = record.messageText();
    // The field is padded with blanks to its width, and without this the last part would not equal
    // "STOP". For an all-blank field npos + 1 is 0, so everything is erased and the count below
    // fails cleanly.
    text.erase(text.find_last_not_of(' ') + 1);
    // Starts with one empty field, so back() is valid from the first character on and n colons
    // give n + 1 fields.
    std::vector<std::string> fields(1);
    for (char ch : text) {
        if (ch == ':') {
            fields.emplace_back();
        } else {
            fields.back() += ch;
        }
    }
    // An ASSERT, because the checks below index up to 16, which a shorter message would not have.
    ASSERT_EQ(fields.size(), 17u) << text;
    EXPECT_EQ(fields[6], "MESS=1");
    EXPECT_TRUE(fields[15].starts_with("VRENMESS=")) << fields[15];
    EXPECT_EQ(fields[16], "STOP");
    // 9 is the length of "VRENMESS=", and 1330 is 19 lines of 70 characters.
    EXPECT_LE(fields[15].size() - 9, 1330u) << "the body fits the 19 quoted lines";
}

TEST_F(VrenRecords, CommandLinesSayWhatIsWrong) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        // 2 stands for a command line the tool cannot act on, 1 for a well-formed command that
        // failed at its work, and 0 for success, help and version included.
        int status;
        // An empty string here, or in `error`, matches whatever was printed, so a failing case
        // states its error text and leaves standard output unchecked.
        std::string output;  // what standard output starts with
        std::string error;   // what standard error holds
    } cases[] = {
        {"no command", {}, 2, "", "vren-records: no command\n"},
        {"an unknown command", {"show", "config", "X"}, 2, "", "vren-records: unknown command 'show'\n"},
        {"an option that is no command", {"--dump"}, 2, "", "unknown command '--dump'"},
        {"an unknown kind to dump", {"dump", "outbox", "X"}, 2, "", "no record kind 'outbox'"},
        {"dump of a command that is no kind", {"dump", "check", "X"}, 2, "", "no record kind 'check'"},
        {"a writing command without its output", {"outgoing", "SOURCE"}, 2, "", "outgoing takes SOURCE OUTPUT"},
        {"a check without its drive", {"check"}, 2, "", "check takes DRIVE"},
        {"a check of an empty command line", {"check", "/", " "}, 2, "", "an empty DIRECTORY"},
        {"a file that is not there", {"dump", "config", "/nonexistent/VREN-CFG.DAT"}, 1, "",
         "/nonexistent/VREN-CFG.DAT: cannot open for reading"},
        {"a drive that is not there", {"check", "/nonexistent"}, 1, "", "/nonexistent"},
        {"the version", {"--version"}, 0, "vren-records " VREN_VERSION "\n", ""},
        {"-h", {"-h"}, 0, "usage: vren-records config SOURCE OUTPUT", ""},
        {"--help", {"--help"}, 0, "usage: vren-records config SOURCE OUTPUT", ""},
        {"help on one command", {"dump", "--help"}, 0, "usage: vren-records dump", ""},
        {"help among other words", {"--help", "dump"}, 2, "", "--help stands alone"},
    };
    for (const auto& k : cases) {
        const ToolRun r = tool(k.args);
        EXPECT_EQ(r.status, k.status) << k.name;
        EXPECT_TRUE(r.output.starts_with(k.output)) << k.name << ": " << r.output;
        EXPECT_NE(r.errors.find(k.error), std::string::npos) << k.name << ": " << r.errors;
        // The search above cannot tell that standard error is empty, since an empty string is
        // found in any text, so success needs a check of its own.
        if (k.status == 0) {
            EXPECT_EQ(r.errors, "") << k.name;
        }
    }
}

TEST(RecordSize, ASizeFitsOnlyTheKindOfFileThatHasIt) {
    // A configuration file may be any whole number of 80-byte records, none included; 1676 is 20
    // records and 76 bytes, so it does not fit. The other two kinds are tried one byte either side
    // of their sizes, and zero fits neither.
    const struct {
        const char* kind;
        std::uintmax_t bytes;
        bool fits;
    } cases[] = {
        {"config", 0, true},          {"config", 80, true},         {"config", 80 * 12, true},
        {"config", 81, false},        {"config", 1676, false},      {"handover", 1676, true},
        {"handover", 0, false},       {"handover", 1675, false},    {"handover", 1677, false},
        {"handover", 80 * 12, false}, {"outgoing", 1526, true},     {"outgoing", 1676, true},
        {"outgoing", 1525, false},    {"outgoing", 1677, false},    {"outgoing", 0, false},
    };
    for (const auto& c : cases) {
        const auto misfit = records::sizeMisfit(c.kind, c.bytes);
        EXPECT_EQ(!misfit, c.fits) << c.kind << " " << c.bytes;
        if (misfit) {
            // "byte" without its s matches both the singular and the plural form of the message.
            EXPECT_TRUE(misfit->starts_with(std::to_string(c.bytes) + " byte")) << *misfit;
        }
    }
}

// The wrong file, or the wrong kind, is refused before a dump of nonsense;
// --force dumps it all the same.
TEST_F(VrenRecords, ADumpRefusesAFileWhoseSizeDoesNotFitTheKind) {
    const auto config = std::filesystem::path(SAMPLE_DRIVE) / "VREN/VREN-CFG.DAT";
    // The sample configuration is a real record file, but not of the kind asked for, so this
    // refusal rests on the size alone.
    const ToolRun refused = tool({"dump", "handover", config.string()});
    EXPECT_EQ(refused.status, 1);
    // Nothing may reach standard output on a refusal: a user who redirects it would otherwise keep
    // a partial dump that looks like a source.
    EXPECT_EQ(refused.output, "");
    EXPECT_NE(refused.errors.find("but a hand-over record is 1676 bytes"), std::string::npos) << refused.errors;
    EXPECT_NE(refused.errors.find("--force"), std::string::npos) << refused.errors;

    // This line of text is 32 bytes long, the number the message has to give.
    drive.write("passwd", "root:x:0:0:root:/root:/bin/bash\n");
    const ToolRun text = tool({"dump", "outgoing", drive.path("passwd").string()});
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.errors.find("32 bytes, but an outgoing message is 1526 to 1676 bytes"), std::string::npos)
        << text.errors;

    // --force overrides the size check, but only when it comes before the kind. After the kind it
    // is an error of the command line, as the last check shows.
    const ToolRun forced = tool({"dump", "--force", "handover", config.string()});
    EXPECT_EQ(forced.status, 0) << forced.errors;
    EXPECT_NE(forced.output.find("packetFileName"), std::string::npos) << forced.output;
    EXPECT_EQ(tool({"dump", "handover", "--force", config.string()}).status, 2) << "the option comes first";
}

TEST_F(VrenRecords, EveryFaultOfASourceIsReportedAndNothingIsWritten) {
    const ToolRun r = run("config", "aMARGOT\nAMAR:GOT\n# fine\nRNBOB\nR" + std::string(80, 'x') + "\n");
    EXPECT_EQ(r.status, 1);
    const std::string source = drive.path("source.txt").string();
    // Compared whole and not searched, so an extra, missing or reordered message fails too.
    EXPECT_EQ(r.errors, "vren-records: " + source +
                            ":1: the record kind 'a' is not a capital letter, so the composer never reads it "
                            "(write it as \\xNN to keep it)\n"
                            "vren-records: " + source +
                            ":2: a ':' in the player name splits the fields of a message (write \\x3A to keep it)\n"
                            "vren-records: " + source + ":5: a record's text has at most 79 characters, not 80\n");
    EXPECT_FALSE(drive.exists("out/RECORD.DAT"));
}

TEST_F(VrenRecords, TheCheckRunAsThePlayerFindsWhatThePlayerCannotUse) {
    // The rest needs root twice over: to run the tool under another user id, and to own files
    // which that user may not write.
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    copySampleDrive(drive);
    namespace fs = std::filesystem;
    // The other user has to be able to enter and list the drive's root, or the check would stop
    // there and never reach the two files below.
    fs::permissions(drive.root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    // Mode 0600 leaves the file to its owner, so user 65534 cannot even read it. This is the first
    // of the two problems expected.
    fs::permissions(drive.path("VREN/VREN-CFG.DAT"), fs::perms::owner_read | fs::perms::owner_write);
    drive.write("VREN/VREN-OUT.DAT", std::string(1526, ' '));  // root's, readable by all
    // Built by hand because setpriv has to stand before the tool's path. --clear-groups drops
    // root's groups, which might still grant access. The shell opens stdout.txt before setpriv
    // changes the user, so the output can be written although the drive belongs to root.
    const std::string line = "setpriv --reuid=65534 --regid=65534 --clear-groups " + kTool.string() + " check " +
                             drive.root().string() + " >" + drive.path("stdout.txt").string() + " 2>&1";
    const int status = std::system(line.c_str());
    const std::string output = drive.read("stdout.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    EXPECT_NE(output.find("\\VREN\\VREN-CFG.DAT (" + drive.path("VREN/VREN-CFG.DAT").string() +
                          "): Path/File access error\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("\\VREN\\VREN-OUT.DAT (" + drive.path("VREN/VREN-OUT.DAT").string() +
                          "): Path/File access error: the file is read-only, and accepting a message writes it\n"),
              std::string::npos)
        << output;
    // The count shows that nothing else on the drive was reported.
    EXPECT_NE(output.find("2 problems on "), std::string::npos) << output;
}

// The sample drive as a package installs it: root's files and folders,
// readable by all, no message yet. A player who is not root cannot make
// VREN-OUT.DAT there, and would learn it only after typing a message.
TEST_F(VrenRecords, TheCheckAsAnotherUserFindsThatTheMessageCannotBeMade) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    copySampleDrive(drive);
    namespace fs = std::filesystem;
    // Sets the modes outright, so the result does not depend on the umask or on the modes of the
    // copied sample. Folders keep the execute bit, without which the other user could not enter
    // them.
    for (const auto& entry : fs::recursive_directory_iterator(drive.root())) {
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
    }
    // The iterator visits what is below the root but not the root itself.
    fs::permissions(drive.root(), fs::perms(0755));
    // With the file gone, the answer depends on the right to create files in its folder, which
    // mode 0755 gives to the owner alone.
    fs::remove(drive.path("VREN/VREN-OUT.DAT"));
    const std::string line = "setpriv --reuid=65534 --regid=65534 --clear-groups " + kTool.string() + " check " +
                             drive.root().string() + " >" + drive.path("stdout.txt").string() + " 2>&1";
    const int status = std::system(line.c_str());
    const std::string output = drive.read("stdout.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    EXPECT_NE(output.find("\\VREN\\VREN-OUT.DAT (" + drive.path("VREN/VREN-OUT.DAT").string() +
                          "): Path/File access error: there is no such file yet, and this user may not create "
                          "files in its directory\n"),
              std::string::npos)
        << output;
    // The check has to learn this without trying it out, since a trial file would itself change
    // the drive.
    EXPECT_FALSE(drive.exists("VREN/VREN-OUT.DAT")) << "the check made nothing";
}

// The tool writes as the composer writes: through links, keeping the
// owner, group and mode, and never making a folder.
TEST_F(VrenRecords, AWriteKeepsLinksOwnersAndModesAndMakesNoFolder) {
    namespace fs = std::filesystem;
    const std::string source = "AMARGOT\nRNDESMOND\n";
    const std::string bytes = configRecordBytes('A', "MARGOT") + configRecordBytes('R', "NDESMOND");
    drive.write("source.txt", source);
    // Takes the target as a path. The source text stays the same, so the runs below differ in
    // their target alone.
    const auto write = [&](const fs::path& to) { return tool({"config", drive.path("source.txt").string(), to}); };

    // 400 bytes against the 160 that replace them: a write that did not shorten the file would
    // leave 240 old bytes at its end.
    drive.write("SHARED/VREN-CFG.DAT", std::string(400, 'o'));  // longer than the new bytes
    fs::create_directories(drive.path("VREN"));
    // A relative link resolves from the folder that holds it, so the target climbs out of VREN
    // first.
    fs::create_symlink("../SHARED/VREN-CFG.DAT", drive.path("VREN/VREN-CFG.DAT"));
    // A second name for the same file shows whether it is rewritten in place. Writing a new file
    // and renaming it over the old would leave this name with the old bytes and the link count at
    // 1.
    fs::create_hard_link(drive.path("SHARED/VREN-CFG.DAT"), drive.path("VREN/OTHER-NAME.DAT"));
    fs::permissions(drive.path("SHARED/VREN-CFG.DAT"), fs::perms(0640));
    const bool root = ::geteuid() == 0;
    // Giving a file to another user needs root. Without it the test still checks the links, the
    // bytes and the mode.
    if (root) {
        ASSERT_EQ(::chown(drive.path("SHARED/VREN-CFG.DAT").c_str(), 4001, 4000), 0);
    }
    ToolRun r = write(drive.path("VREN/VREN-CFG.DAT"));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(fs::is_symlink(drive.path("VREN/VREN-CFG.DAT")));
    EXPECT_EQ(drive.read("SHARED/VREN-CFG.DAT"), bytes);
    EXPECT_EQ(drive.read("VREN/OTHER-NAME.DAT"), bytes) << "the other name of the file";
    struct stat st {};
    ASSERT_EQ(::stat(drive.path("SHARED/VREN-CFG.DAT").c_str(), &st), 0);
    // The mask keeps the permission and special bits and drops the file type, which stat returns
    // in the same number.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_nlink, 2u);
    if (root) {
        EXPECT_TRUE(st.st_uid == 4001 && st.st_gid == 4000) << st.st_uid << ":" << st.st_gid;
    }

    // MISTYPED was never created. The tool has to refuse and not make the folders on the way, or a
    // typing error would leave a second drive behind.
    r = write(drive.path("MISTYPED/VREN/VREN-CFG.DAT"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "vren-records: " + drive.path("MISTYPED/VREN/VREN-CFG.DAT").string() +
                            ": Path not found: no such folder (none is made); nothing was written\n");
    EXPECT_FALSE(drive.exists("MISTYPED"));
}

// A file another program holds, by flock or by a POSIX record lock, is
// waited for as the composer waits, then refused in one line.
TEST_F(VrenRecords, AWriteWaitsForALockThenRefuses) {
    const std::string source = drive.path("source.txt").string();
    drive.write("source.txt", "AMARGOT\n");
    // Gives a function that takes the chosen lock on a descriptor without waiting and returns
    // whether it got it. On Linux the two kinds do not see each other on a local file, so a tool
    // that tested for one would miss the other.
    const auto lockBy = [](const char* style) {
        return [=](int fd) {
            if (std::string(style) == "flock") return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            // Zero initialization leaves l_start and l_len at 0, which with SEEK_SET means the
            // whole file, however long it grows.
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            return ::fcntl(fd, F_SETLK, &whole) == 0;
        };
    };
    // Keeps the descriptor beside the run it blocks: the lock lasts as long as the descriptor
    // stays open, so it must not be closed before the status is in.
    struct Held {
        std::string file;
        int fd;
        std::future<int> status;
    };
    std::vector<Held> held;
    for (const char* style : {"flock", "POSIX record lock"}) {
        const std::string name = std::string("HELD-") + (style[0] == 'f' ? "F" : "P") + ".DAT";
        drive.write(name, "old");
        // Close-on-exec keeps the shell and the tool from inheriting the descriptor. An inherited
        // copy shares the flock and would keep it alive after the close here. A POSIX lock also
        // goes when this process closes any descriptor of the file, so the file is not read again
        // until the run is over.
        const int fd = ::open(drive.path(name).c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_TRUE(fd >= 0 && lockBy(style)(fd)) << style;
        // The shortened patience keeps the refusal quick. Both runs go on at the same time, so
        // each has its own error file in place of the shared one that tool() uses.
        const std::string line = std::string(kLockPatienceSetting) + "=" + kShortLockPatience + " " + kTool.string() +
                                 " config " + quoted(source) + " " +
                                 quoted(drive.path(name).string()) + " 2>" + quoted(drive.path(name + ".err").string());
        // The lambda copies the command line because the original ends with this turn of the loop,
        // while the thread may still need it.
        held.push_back({name, fd, std::async(std::launch::async, [line] { return std::system(line.c_str()); })});
    }
    for (Held& h : held) {
        // Waits for the tool first and lets go of the lock after, so the lock is held for the
        // whole run.
        const int status = h.status.get();
        ::close(h.fd);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << h.file;
        EXPECT_EQ(drive.read(h.file + ".err"), "vren-records: " + drive.path(h.file).string() +
                                                   ": Permission denied: another program holds the file; nothing "
                                                   "was written\n");
        EXPECT_EQ(drive.read(h.file), "old");
    }

    // Let go of within the wait, once the tool, refused, tries again: written.
    const std::filesystem::path retried = drive.path("retried");
    // The two files keep the test and the tool in step without guessing at times: the test waits
    // until `retried` appears, lets go of the lock, then creates `go`.
    const std::filesystem::path go = drive.path("go");
    const int fd = ::open(drive.path("HELD-F.DAT").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // The preloaded library is told to act at lock call 2, the try after the first refusal.
    // AddressSanitizer objects when another library is loaded ahead of its runtime, so that check
    // is turned off for builds that use it.
    const std::string paused = "LD_PRELOAD=" + quoted(HELD_LOCK_LIBRARY) +
                               " VREN_TEST_LOCK_FILE=HELD-F.DAT VREN_TEST_LOCK_CALL=2 VREN_TEST_LOCK_REACHED=" +
                               quoted(retried.string()) + " VREN_TEST_LOCK_GO=" + quoted(go.string()) +
                               " ASAN_OPTIONS=verify_asan_link_order=0 ";
    // The lambda refers to locals of the test. That holds because `writing` is declared after them
    // and a future from std::async waits for its task when it is destroyed.
    auto writing = std::async(std::launch::async,
                              [&] { return tool({"config", source, drive.path("HELD-F.DAT")}, paused); });
    // Waits up to 1000 times 10 ms, about ten seconds, so a tool that never tries again fails the
    // check below instead of hanging the test here.
    for (int i = 0; i < 1000 && !std::filesystem::exists(retried); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An EXPECT, so that after a failure the lock is still released and `go` is still written, and
    // the tool has a chance to finish. The lock goes before `go` appears; the other way round the
    // second try could be refused as well.
    EXPECT_TRUE(std::filesystem::exists(retried)) << "the tool never tried again";
    ::close(fd);
    std::ofstream(go.string()) << "go";
    const ToolRun r = writing.get();
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(drive.read("HELD-F.DAT"), configRecordBytes('A', "MARGOT"));
}

TEST_F(VrenRecords, TheSampleRecordsReadBackByteForByte) {
    const std::filesystem::path sample = SAMPLE_DRIVE;
    EXPECT_TRUE(readsBack("config", sample / "VREN/VREN-CFG.DAT"));
    // Covers a hand-over record that holds a message to answer, and the next line one from the new
    // game scenario.
    EXPECT_TRUE(readsBack("handover", sample / "VREN/VREN-IN.DAT"));
    EXPECT_TRUE(readsBack("handover", sample.parent_path() / "sample-drive-scenarios/newgame/VREN-IN.DAT"));
}

TEST_F(VrenRecords, RecordsTheComposerWroteReadBackByteForByte) {
    const std::filesystem::path sample = SAMPLE_DRIVE;
    const std::filesystem::path demo = std::filesystem::path(SOURCE_DIR) / "assets/demo";
    const auto keys = [&](const char* name) { return readWholeFile(demo / name); };
    // The runs change their drives, so the reply and the new game each work on a fresh copy of the
    // sample.
    TempDrive reply;
    copySampleDrive(reply);
    // The status is asserted first: after a failed run the record files might be those of the
    // sample, and reading them back would prove nothing about the composer.
    ASSERT_EQ(runVrenmess(reply, {.keys = keys("reply.keys")}).status, 0);
    EXPECT_TRUE(readsBack("outgoing", reply.path("VREN/VREN-OUT.DAT")));

    TempDrive newGame;
    copySampleDrive(newGame);
    // The sample already has a VREN-IN.DAT, and copy_file reports an error for an existing target
    // unless told to overwrite it.
    std::filesystem::copy_file(sample.parent_path() / "sample-drive-scenarios/newgame/VREN-IN.DAT",
                               newGame.path("VREN/VREN-IN.DAT"), std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(runVrenmess(newGame, {.keys = keys("newgame.keys")}).status, 0);
    EXPECT_TRUE(readsBack("handover", newGame.path("VREN/VREN-IN.DAT")));
    // Shows that the run really changed the configuration, so the read-back below covers a record
    // the composer added and not just the sample again.
    EXPECT_GT(std::filesystem::file_size(newGame.path("VREN/VREN-CFG.DAT")),
              std::filesystem::file_size(sample / "VREN/VREN-CFG.DAT"))
        << "the run adds a player";
    EXPECT_TRUE(readsBack("config", newGame.path("VREN/VREN-CFG.DAT")));
    EXPECT_TRUE(readsBack("outgoing", newGame.path("VREN/VREN-OUT.DAT")));
}

// What is no record file is refused before a byte is read: a device that
// never ends, a FIFO nobody writes, a large sparse file, a folder.
TEST_F(VrenRecords, DevicesFifosAndHugeFilesAreRefusedBeforeReading) {
    drive.makeDirectory("in");
    ASSERT_EQ(::mkfifo(drive.path("in/fifo").c_str(), 0600), 0);
    { std::ofstream(drive.path("in/sparse.dat")); }
    // 40 GiB by length with no data written, far over the 64 MiB limit. The shift is done in
    // uintmax_t because 40 << 30 does not fit a 32-bit int.
    std::filesystem::resize_file(drive.path("in/sparse.dat"), std::uintmax_t{40} << 30);
    // Both directions are covered: files to dump, and sources to write from. The FIFO is tried
    // with --force, which lifts the check of the size but not that of the file's type.
    const struct {
        std::vector<std::string> args;
        std::string why;
    } cases[] = {
        {{"dump", "handover", "/dev/zero"}, "/dev/zero: not a regular file (a folder, a FIFO or a device)"},
        {{"dump", "--force", "config", drive.path("in/fifo").string()}, ": not a regular file"},
        {{"dump", "config", drive.path("in/sparse.dat").string()}, ": larger than any record file (64 MiB); not read"},
        {{"dump", "config", drive.path("in").string()}, ": not a regular file"},
        {{"config", "/dev/zero", drive.path("out.dat").string()}, "/dev/zero: not a regular file"},
        {{"handover", drive.path("in/sparse.dat").string(), drive.path("out.dat").string()}, ": larger than any"},
    };
    for (const auto& k : cases) {
        const auto started = std::chrono::steady_clock::now();
        const ToolRun r = tool(k.args);
        // A steady clock is not moved by changes of the system time. Reading the whole sparse file
        // would take far longer than two seconds, and /dev/zero or the FIFO might never finish.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << k.args[2];
        EXPECT_EQ(r.status, 1) << k.args[2];
        EXPECT_NE(r.errors.find(k.why), std::string::npos) << r.errors;
        // One line feed means a single message, with no second complaint following from the first.
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
        EXPECT_FALSE(drive.exists("out.dat"));
    }
}

// A dump written back over its own file refuses it once it has changed,
// under the lock the write takes; written elsewhere, or after a new dump, it
// is written.
TEST_F(VrenRecords, ADumpIsWrittenBackOnlyOverTheBytesItWasMadeFrom) {
    const std::string config = configRecordBytes('A', "MARGOT") + configRecordBytes('R', "NDESMOND");
    drive.write("VREN-CFG.DAT", config);
    const std::string file = drive.path("VREN-CFG.DAT").string();
    const ToolRun dump = tool({"dump", "config", file});
    ASSERT_EQ(dump.status, 0) << dump.errors;
    // The line feed in front shows that the fingerprint is on a line of its own and not the first
    // of the dump. 160 bytes are the two records above.
    EXPECT_NE(dump.output.find("\n# fingerprint 160 bytes "), std::string::npos) << dump.output;
    // Adds a record by hand as a user would, and leaves the fingerprint line as it was. That line
    // describes the file before the edit, which is what the write compares with.
    std::string edited = dump.output + "RNVIKTOR\n";
    drive.write("edited.txt", edited);

    // The file is now 240 bytes against the 160 in the fingerprint, one record of 80 more.
    drive.write("VREN-CFG.DAT", config + configRecordBytes('R', "NEVE"));  // a composer added EVE meanwhile
    const ToolRun refused = tool({"config", drive.path("edited.txt").string(), file});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors, "vren-records: " + file +
                                  ": changed since the dump (160 bytes then, 240 now, 1 record of 80 bytes more); "
                                  "nothing was written; dump it again and make the change there\n");
    EXPECT_EQ(drive.read("VREN-CFG.DAT"), config + configRecordBytes('R', "NEVE")) << "EVE stays";

    // The fingerprint names the dumped file and the output is a different one, so the same source
    // is accepted. The copy has the two dumped records and VIKTOR, but not EVE.
    const ToolRun elsewhere = tool({"config", drive.path("edited.txt").string(), drive.path("COPY.DAT").string()});
    EXPECT_EQ(elsewhere.status, 0) << elsewhere.errors;
    EXPECT_EQ(drive.read("COPY.DAT"), config + configRecordBytes('R', "NVIKTOR"));

    // The new dump carries a fingerprint of the 240 bytes and EVE's record as well, so adding
    // VIKTOR to it loses nothing.
    const ToolRun again = tool({"dump", "config", file});
    drive.write("edited.txt", again.output + "RNVIKTOR\n");
    const ToolRun written = tool({"config", drive.path("edited.txt").string(), file});
    EXPECT_EQ(written.status, 0) << written.errors;
    EXPECT_EQ(drive.read("VREN-CFG.DAT"),
              config + configRecordBytes('R', "NEVE") + configRecordBytes('R', "NVIKTOR"));
}

TEST_F(VrenRecords, OnePlayerIsAddedRenamedOrDeletedInOneWrite) {
    // Three records to start from. The letter after the kind R says whether a player is listed, N,
    // or deleted, Y: DAVE is present but deleted, which matters for the steps below.
    const std::string config = configRecordBytes('A', "MARGOT") + configRecordBytes('R', "YDAVE") +
                               configRecordBytes('R', "NDESMOND");
    drive.write("VREN-CFG.DAT", config);
    const std::string file = drive.path("VREN-CFG.DAT").string();
    // The steps depend on their order, since each works on the file the one before it left. Record
    // numbers count every record from 1, the one of kind A included, so the first player added is
    // record 4. DAVE gets a new record 5, and the deleted record 2 is not used again. Names are
    // compared in capitals and without trailing blanks, so "Des " meets DES. A name of 26
    // characters is one too long.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string said;
    } steps[] = {
        {{"player", "add", file, "viktor"}, 0, "Added VIKTOR as record 4.\n"},
        {{"player", "add", file, "Desmond"}, 1, ": DESMOND is listed already, as record 3\n"},
        {{"player", "add", file, "dave"}, 0, "Added DAVE as record 5.\n"},
        {{"player", "rename", file, "desmond", "des"}, 0, "Renamed DESMOND to DES in record 3.\n"},
        {{"player", "delete", file, "viktor"}, 0, "Marked VIKTOR deleted in record 4.\n"},
        {{"player", "delete", file, "viktor"}, 1, ": no listed player VIKTOR; nothing was written\n"},
        {{"player", "add", file, "a:b"}, 1, "a ':' in 'A:B' would split a message\n"},
        {{"player", "add", file, std::string(26, 'x')}, 1, "longer than a player's name (25 characters)\n"},
        {{"player", "move", file, "x"}, 2, "player takes add FILE NAME"},
        {{"player", "rename", file, "des", "dave"}, 1, ": DAVE is listed already, as record 5; nothing was written\n"},
        {{"player", "rename", file, "dave", "Des "}, 1, ": DES is listed already, as record 3; nothing was written\n"},
        {{"player", "add", file, "\xC3\x89mile"}, 0, "Added \xC3\x89MILE as record 6.\n"},
        {{"player", "add", file, "a\x1B[2Jb"}, 1, "a control code in 'A\\x1B[2JB' cannot be part of a player's name\n"},
        {{"player", "add", file, "x\xE2\x82\xAC"}, 1, "UTF-8 text of characters the PC character set holds\n"},
        {{"player", "add", file, "x\xC3"}, 1, "UTF-8 text of characters the PC character set holds\n"},
        {{"player", "rename", file, "des", std::string(26, 'y')}, 1, "longer than a player's name (25 characters)\n"},
    };
    for (const auto& k : steps) {
        const ToolRun r = tool(k.args);
        EXPECT_EQ(r.status, k.status) << k.args[1] << " " << k.args.back() << r.errors;
        // Looks at the stream the step should have used: a success speaks on standard output, a
        // refusal on standard error.
        EXPECT_NE((k.status == 0 ? r.output : r.errors).find(k.said), std::string::npos)
            << k.args[1] << " " << k.args.back() << ": " << r.output << r.errors;
    }
    // Checked once at the end, which also shows that the refused steps left nothing behind.
    // Deleting VIKTOR changed N to Y and kept the record in its place, so later numbers did not
    // move. É is the one byte 0x90, and the escape ends by itself because M is no hex digit.
    EXPECT_EQ(drive.read("VREN-CFG.DAT"), configRecordBytes('A', "MARGOT") + configRecordBytes('R', "YDAVE") +
                                              configRecordBytes('R', "NDES") + configRecordBytes('R', "YVIKTOR") +
                                              configRecordBytes('R', "NDAVE") + configRecordBytes('R', "N\x90MILE"));
}

}  // namespace
}  // namespace vren::test
