// The draft of the unsent message on the real binary, headless: what every
// end but the normal one keeps in the state folder, the question at the next
// start with the same drive and hand-over, what each answer does, when the
// draft goes, and the drive left exactly as a run without drafts leaves it.
// Each test has a state folder of its own (XDG_STATE_HOME).
//
// A headless key script that runs out while the composer waits for a key
// ends the run as a hang-up would, so it stands in for one here; the
// signals themselves are tested in a terminal (tests/terminal) and the lost
// window under Xvfb (tests/sdl). The restore question comes at the first
// poll of a run, which empties the keyboard first: the scripts start with a
// key it drops ({F12}), as a key pressed before the question would be.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "reply_fixture.h"
#include "run_binary.h"

namespace vren::test {
namespace {

// Typed before the run stops: a line left by Enter and the next one half typed.
const std::string kTyped = "Dear Desmond,{ENTER}wor";
// The drafts of these tests are saved at 14:05:09; the question shows that time without the
// seconds and with a point.
const std::string kQuestion = "Restore the message you were writing at 14.05 ? (Y or N)";

// Maps each file's path relative to the root to its bytes, so two folders can be compared in one
// step whatever their own paths are. Directories are left out: an empty folder that was added
// would not show.
std::map<std::string, std::string> filesBelow(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), root).string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
}

// A reply waiting on a drive, and a second temporary folder for the state. The two are kept apart
// so that a test can say which of them a run has written to.
class Drafts : public Reply {
protected:
    void SetUp() override {
        Reply::SetUp();
        // Calling this again later with the same default message gives the same hand-over, which
        // is how a test returns to the draft of its first run.
        handover(Incoming{});
    }
    BinaryRun runWithState(const std::string& keys, const std::filesystem::path& shot = {}) {
        // The variable points the run at the test's own state folder, so drafts of the person
        // running the tests are neither read nor changed.
        return runVrenmess(drive, {.keys = keys, .screenshot = shot,
                                   .environment = {{"XDG_STATE_HOME", state.root().string()}}});
    }
    std::filesystem::path folder() const { return state.root() / "vrenmess"; }
    std::vector<std::filesystem::path> drafts() const {
        std::vector<std::filesystem::path> found;
        // The run makes the folder, not the fixture. Listing a missing one would throw, and here
        // it means the same as no drafts.
        if (!std::filesystem::exists(folder())) return found;
        // Each entry is taken whatever its name, so a file left over from writing or one set aside
        // counts too.
        for (const auto& entry : std::filesystem::directory_iterator(folder())) found.push_back(entry.path());
        return found;
    }
    std::string draftText() const {
        const auto files = drafts();
        // With none or several files the result is a note such as "(0 files)". A search for draft
        // text in it fails, and the note is printed as the reason.
        if (files.size() != 1) return "(" + std::to_string(files.size()) + " files)";
        std::ifstream in(files[0], std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path shotPath(const std::string& name) const {
        // The picture goes beside the drive, not into it, where it would turn up in the comparison
        // of the drive's files. The drive's own folder name in front keeps the pictures of
        // different drives apart.
        return drive.root().parent_path() / (drive.root().filename().string() + "-" + name);
    }
    TempDrive state;
};

TEST_F(Drafts, AStoppedRunKeepsTheLineBeingTypedOutsideTheDrive) {
    const auto before = filesBelow(drive.root());
    // The script ends in the middle of a line, without Enter, so the run stops with status 3 while
    // the editor still holds the last word.
    const BinaryRun stopped = runWithState(kTyped);
    EXPECT_EQ(stopped.status, 3) << stopped.errors;
    EXPECT_EQ(filesBelow(drive.root()), before) << "the drive is as the run found it";

    ASSERT_EQ(drafts().size(), 1u);
    const std::string text = draftText();
    EXPECT_TRUE(text.starts_with("vrenmess draft 1\n")) << text;
    EXPECT_NE(text.find("\ndrive = " + std::filesystem::canonical(drive.root()).string() + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nsaved = 12-24-1993 14:05:09\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\naddressee = DESMOND\n"), std::string::npos) << text;
    // Typing goes over the quoted text: "Dear Desmond," has 13 characters and *>HOW ARE YOU? has
    // 14, so its question mark is left. In the same way "wor" leaves INE. on the next line.
    EXPECT_NE(text.find("\nline 1 = 0 Dear Desmond,?"), std::string::npos) << text;
    EXPECT_NE(text.find("\nline 2 = 0 worINE."), std::string::npos) << "the line being typed\n" << text;
    EXPECT_NE(text.find("\ncursor = 5 0 4\n"), std::string::npos) << "the cursor behind it\n" << text;

    struct stat file{}, place{};
    ASSERT_EQ(::stat(drafts()[0].c_str(), &file), 0);
    ASSERT_EQ(::stat(folder().c_str(), &place), 0);
    // The mask keeps the permission bits and the three special ones, so the match is exact: the
    // file and its folder are open to their owner alone.
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    EXPECT_EQ(place.st_mode & 07777, 0700u);
}

// The restored run sends exactly what one run typing everything sends.
TEST_F(Drafts, YRestoresTheMessageAndF2SendsWhatWasTyped) {
    TempDrive oneGo;
    writeBackdropAndFont(oneGo);
    // The second drive is filled before the first run on this one, so both ways of writing the
    // message start from the same files.
    for (const auto& [name, bytes] : filesBelow(drive.root())) oneGo.write(name, bytes);
    const BinaryRun whole = runVrenmess(oneGo, {.keys = kTyped + "ld" + kAccept});
    ASSERT_EQ(whole.status, 0) << whole.errors;

    ASSERT_EQ(runWithState(kTyped).status, 3);
    const auto before = filesBelow(drive.root());
    const auto question = shotPath("question.png"), restored = shotPath("restored.png");
    const BinaryRun resumed =
        runWithState("{F12}{SHOT " + question.string() + "}Y{SHOT " + restored.string() + "}ld" + kAccept);
    ASSERT_EQ(resumed.status, 0) << resumed.errors;

    const Screen asked = screenFromShot(question);
    EXPECT_EQ(textAt(asked, 6, 10, static_cast<int>(kQuestion.size())), kQuestion);
    const Screen back = screenFromShot(restored);
    EXPECT_EQ(textAt(back, 4, 6, 15), "Dear Desmond,? ");
    EXPECT_EQ(textAt(back, 5, 6, 8), "worINE. ");
    EXPECT_EQ(textAt(back, 23, 58, 9), "C  2 L  4") << "the cursor where it was";

    EXPECT_EQ(out(), oneGo.read("VREN/VREN-OUT.DAT"));
    auto after = filesBelow(drive.root());
    // The outgoing message was compared above and is new on this drive. It is taken out so that
    // the rest can be compared as a whole.
    after.erase("VREN/VREN-OUT.DAT");
    EXPECT_EQ(after, before) << "nothing but the outgoing message changed";
    EXPECT_TRUE(drafts().empty()) << "sent: no draft left";
    std::filesystem::remove(question);
    std::filesystem::remove(restored);
}

TEST_F(Drafts, AnyOtherAnswerRemovesTheDraftAndTheReplyGoesOnAsImported) {
    // Each answer needs a fresh draft, made by the run at the top of the loop. F2 would send the
    // message from the editor, but as an answer it just declines.
    for (const char* answer : {"N", "{ESC}", "{F2}"}) {
        ASSERT_EQ(runWithState(kTyped).status, 3);
        ASSERT_EQ(drafts().size(), 1u);
        const auto shot = shotPath("declined.png");
        const BinaryRun declined = runWithState(std::string("{F12}") + answer + "{SHOT " + shot.string() + "}");
        // Status 3 shows that the run went on into the editor until its script ended. Nothing was
        // typed there, so no new draft takes the place of the removed one.
        EXPECT_EQ(declined.status, 3) << answer << declined.errors;
        EXPECT_TRUE(drafts().empty()) << answer;
        EXPECT_EQ(textAt(screenFromShot(shot), 4, 6, 14), "*>HOW ARE YOU?") << answer;
        std::filesystem::remove(shot);
    }
}

TEST_F(Drafts, AnotherHandoverIsNotAskedAndTheDraftWaitsForItsOwn) {
    ASSERT_EQ(runWithState(kTyped).status, 3);
    const auto kept = drafts();
    ASSERT_EQ(kept.size(), 1u);

    Incoming other;
    // Another subject changes the hand-over record and with it the identity, so this run looks for
    // a draft under another file name.
    other.subject = "THE SOUTH GATE";
    handover(other);
    const auto shot = shotPath("other.png");
    // No dropped key is needed in front, since no question is expected: F6 and Y go straight to
    // the quit.
    const BinaryRun unasked = runWithState("{SHOT " + shot.string() + "}{F6}Y");
    EXPECT_EQ(unasked.status, 0) << unasked.errors;
    EXPECT_NE(textAt(screenFromShot(shot), 6, 10, 7), "Restore") << "no question";
    // A confirmed quit removes the draft of its own hand-over and leaves this one alone.
    EXPECT_EQ(drafts(), kept) << "the other hand-over's draft stays";

    handover(Incoming{});
    // After the restore, F6 is answered with N, so the run is still in the editor when the script
    // ends; hence status 3 and not 0.
    const BinaryRun asked = runWithState("{F12}{SHOT " + shot.string() + "}Y{F6}N");
    EXPECT_EQ(textAt(screenFromShot(shot), 6, 10, static_cast<int>(kQuestion.size())), kQuestion);
    EXPECT_EQ(asked.status, 3) << asked.errors;
    std::filesystem::remove(shot);
}

TEST_F(Drafts, SendingOrAConfirmedQuitLeavesNoDraft) {
    // Sending, quitting with Esc, quitting after a first refusal and more typing, and quitting
    // with a changed subject. A draft left by one of them would bring up the question in the next
    // run and upset its keys.
    for (const std::string& keys : {kTyped + kAccept, kTyped + "{ESC}Y", kTyped + "{F6}NX{F6}Y", kTyped + "{F7}NEW{ENTER}{F6}Y"}) {
        const BinaryRun run = runWithState(keys);
        EXPECT_EQ(run.status, 0) << keys << run.errors;
        EXPECT_TRUE(drafts().empty()) << keys;
    }
}

TEST_F(Drafts, NothingTypedKeepsNoDraft) {
    // The last script types X over the first character, goes back and puts the * there again. What
    // counts is whether the message differs from the imported one, not whether a key was typed.
    for (const char* keys : {"", "{ENTER}{ENTER}{UP}{UP}", "{END}{HOME}{INS}", "{F7}{ESC}", "X{LEFT}*"}) {
        EXPECT_EQ(runWithState(keys).status, 3) << keys;
        EXPECT_TRUE(drafts().empty()) << keys << "\n" << draftText();
    }
}

TEST_F(Drafts, EveryOtherEndKeepsTheDraft) {
    // Ctrl-Break ends the run with status 0, as a quit does, yet it keeps the draft; so the status
    // alone does not tell whether one was left.
    const struct {
        const char* name;
        std::string keys;
        int status;
        std::string inDraft;
    } cases[] = {
        {"Ctrl-Break, with the line being typed", kTyped + "{BREAK}", 0, "\nline 2 = 0 worINE."},
        {"the subject being typed", kTyped + "{F7}{HOME}NEW{BREAK}", 0, "\nsubject = NEW NORTH GATE"},
        {"a subject left with Enter", kTyped + "{F7}{HOME}NEW{ENTER}", 3, "\nsubject = NEW NORTH GATE"},
        {"F5: the cleared text", kTyped + "{F5}", 3, "\nline 1 = 0 " + std::string(70, ' ') + "\n"},
        {"F3: the lines moved up", kTyped + "{UP}{F3}", 3, "\nline 1 = 0 worINE."},
        {"F1: the case flag", kTyped + "{F1}", 3, "\nline 2 = 1 WORINE."},
    };
    for (const auto& k : cases) {
        const BinaryRun run = runWithState(k.keys);
        EXPECT_EQ(run.status, k.status) << k.name << run.errors;
        EXPECT_NE(draftText().find(k.inDraft), std::string::npos) << k.name << "\n" << draftText();
        // Without this the next run would find the draft and ask about it, and its first keys
        // would go to the question.
        std::filesystem::remove_all(folder());
    }
}

// Perhaps a later composer's draft: set aside, never lost, never asked about.
TEST_F(Drafts, ADraftThatCannotBeReadIsSetAsideAndSaysSo) {
    ASSERT_EQ(runWithState(kTyped).status, 3);
    ASSERT_EQ(drafts().size(), 1u);
    const auto file = drafts()[0];
    const std::string unreadable = "vrenmess draft 2\nsomething new\n";
    // The text is put under the name that the next run will look for, with a first line that names
    // another version.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << unreadable;
    const BinaryRun run = runWithState("again{ENTER}{F6}Y");
    EXPECT_EQ(run.status, 0) << "no question: F6 and Y quit";
    EXPECT_EQ(run.errors, "vrenmess: " + file.string() + " is no draft this composer can read; it is kept as " +
                              file.string() + ".unreadable\n");
    // One file is left, or draftText would return its note. The run typed something and so had a
    // draft of its own under the old name; moving the unreadable file away first kept it from
    // being written over.
    EXPECT_EQ(draftText(), unreadable) << "the quit removed this run's draft alone";
    EXPECT_EQ(drafts()[0].filename().string(), file.filename().string() + ".unreadable");
}

TEST_F(Drafts, AFailureStopKeepsTheDraft) {
    // A directory under the name of the outgoing file makes opening it for writing fail, whatever
    // user runs the test.
    drive.makeDirectory("VREN/VREN-OUT.DAT");  // the outgoing message cannot be written
    const BinaryRun failed = runWithState(kTyped + kAccept);
    EXPECT_EQ(failed.status, 255) << failed.errors;
    // The failed send must not have removed the draft: it goes once the message has been written,
    // not when the send begins.
    EXPECT_NE(draftText().find("\nline 2 = 0 wor"), std::string::npos) << draftText();
}

TEST_F(Drafts, AStateFolderThatCannotBeWrittenNeverStopsTheRun) {
    // A plain file under the folder's name means that the folder can neither be made nor entered,
    // which gives the system's "Not a directory".
    state.write("vrenmess", "a file where the folder belongs");
    const BinaryRun sent = runWithState("one{ENTER}two{ENTER}three" + kAccept);
    EXPECT_EQ(sent.status, 0) << sent.errors;
    EXPECT_EQ(out().substr(0, 5), "VREN ");
    const std::string start = "vrenmess: the unsent message cannot be kept in " + (folder() / "draft-").string();
    EXPECT_TRUE(sent.errors.starts_with(start)) << sent.errors;
    EXPECT_TRUE(sent.errors.ends_with(".txt: Not a directory\n")) << sent.errors;
    // Several lines are left during the run, and each is an occasion to save. The failure is
    // reported for the first and then kept quiet.
    EXPECT_EQ(std::count(sent.errors.begin(), sent.errors.end(), '\n'), 1) << "one line, however many lines were left";
}

TEST_F(Drafts, TheListShowsFileDriveDateAndFirstLine) {
    const BinaryRun none = runVrenmess(drive, {.commandLine = "--drafts",
                                               .environment = {{"XDG_STATE_HOME", state.root().string()}}});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.output, "No drafts of unsent messages in " + folder().string() + "\n");

    ASSERT_EQ(runWithState("{DOWN}{DOWN}Caf\xC3\xA9").status, 3);
    const BinaryRun listed = runVrenmess(drive, {.commandLine = "--drafts",
                                                 .environment = {{"XDG_STATE_HOME", state.root().string()}}});
    EXPECT_EQ(listed.status, 0) << listed.errors;
    ASSERT_EQ(drafts().size(), 1u);
    EXPECT_EQ(listed.output, drafts()[0].string() + "  " + std::filesystem::canonical(drive.root()).string() +
                                 "  12-24-1993 14:05:09  *>HOW ARE YOU?\n")
        << "the first line with text";
    // The next hand-over gets a file name of its own. The first draft would stay beside it and be
    // listed too.
    std::filesystem::remove_all(folder());
    Incoming accented;
    // line70 fills the first line, so FINE. starts the second. Byte 0x82 is the accented e of the
    // PC character set and has to leave the listing as the two bytes C3 A9.
    accented.body = line70("CAF\x82 OPEN") + "FINE.";  // a PC character from the other player
    handover(accented);
    ASSERT_EQ(runWithState("{DOWN}X").status, 3);
    const BinaryRun inUtf8 = runVrenmess(drive, {.commandLine = "--drafts",
                                                 .environment = {{"XDG_STATE_HOME", state.root().string()}}});
    EXPECT_TRUE(inUtf8.output.ends_with("  *>CAF\xC3\xA9 OPEN\n")) << "in UTF-8\n" << inUtf8.output;
}

}  // namespace
}  // namespace vren::test
