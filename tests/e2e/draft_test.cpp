// The draft of the unsent message on the real binary, headless: what every
// end but the normal one keeps in the state folder, the question at the next
// start with the same drive and hand-over, what each answer does, when the
// draft goes, and the drive left exactly as a run without drafts leaves it.
// Each test has a state folder of its own (XDG_STATE_HOME).
//
// A headless key script that runs out while the composer waits for a key
// ends the run as a hang-up would, so it stands in for one here; the
// signals themselves are tested in a terminal (tests/terminal) and the lost
// window under Xvfb (tests/sdl). A key script's run keeps drafts only with
// VREN_DRAFTS=on, which these runs set; the restore question takes the
// script's next key as its answer, the first included.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <fstream>
#include <map>

#include "reply_fixture.h"
#include "run_binary.h"

namespace vren::test {
namespace {

// Typed before the run stops: a line left by Enter and the next one half typed.
const std::string kTyped = "Dear Desmond,{ENTER}wor";
const std::string kQuestion = "Restore your message to DESMOND of 14.05 ? (Y or N)";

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

class Drafts : public Reply {
protected:
    void SetUp() override {
        Reply::SetUp();
        handover(Incoming{});
    }
    std::map<std::string, std::string> withState(const char* drafts = "on") const {
        std::map<std::string, std::string> environment{{"XDG_STATE_HOME", state.root().string()}};
        if (drafts) environment["VREN_DRAFTS"] = drafts;
        return environment;
    }
    BinaryRun runWithState(const std::string& keys, const std::filesystem::path& shot = {}) {
        return runVrenmess(drive, {.keys = keys, .screenshot = shot, .environment = withState()});
    }
    BinaryRun listDrafts() { return runVrenmess(drive, {.commandLine = "--drafts", .environment = withState()}); }
    std::filesystem::path folder() const { return state.root() / "vrenmess"; }
    std::vector<std::filesystem::path> drafts() const {
        std::vector<std::filesystem::path> found;
        if (!std::filesystem::exists(folder())) return found;
        for (const auto& entry : std::filesystem::directory_iterator(folder())) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }
    // The text of the one draft file (a running session's lock aside).
    std::string draftText() const {
        auto files = drafts();
        std::erase_if(files, [](const auto& file) { return file.extension() == ".live"; });
        if (files.size() != 1) return "(" + std::to_string(files.size()) + " files)";
        std::ifstream in(files[0], std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path shotPath(const std::string& name) const {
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
    for (const auto& [name, bytes] : filesBelow(drive.root())) oneGo.write(name, bytes);
    const BinaryRun whole = runVrenmess(oneGo, {.keys = kTyped + "ld" + kAccept});
    ASSERT_EQ(whole.status, 0) << whole.errors;

    ASSERT_EQ(runWithState(kTyped).status, 3);
    const auto before = filesBelow(drive.root());
    const auto question = shotPath("question.png"), restored = shotPath("restored.png");
    const BinaryRun resumed =
        runWithState("{SHOT " + question.string() + "}Y{SHOT " + restored.string() + "}ld" + kAccept);
    ASSERT_EQ(resumed.status, 0) << resumed.errors;

    const Screen asked = screenFromShot(question);
    EXPECT_EQ(textAt(asked, 6, 10, static_cast<int>(kQuestion.size())), kQuestion);
    const Screen back = screenFromShot(restored);
    EXPECT_EQ(textAt(back, 4, 6, 15), "Dear Desmond,? ");
    EXPECT_EQ(textAt(back, 5, 6, 8), "worINE. ");
    EXPECT_EQ(textAt(back, 23, 58, 9), "C  2 L  4") << "the cursor where it was";

    EXPECT_EQ(out(), oneGo.read("VREN/VREN-OUT.DAT"));
    auto after = filesBelow(drive.root());
    after.erase("VREN/VREN-OUT.DAT");
    EXPECT_EQ(after, before) << "nothing but the outgoing message changed";
    EXPECT_TRUE(drafts().empty()) << "sent: no draft left";
    std::filesystem::remove(question);
    std::filesystem::remove(restored);
}

// Any answer but Y sets the draft aside: nothing is deleted, it is not
// offered again, `--drafts` lists it as set aside, and `--draft-text` reads
// its text back.
TEST_F(Drafts, AnyOtherAnswerSetsTheDraftAsideWhereItCanBeReadBack) {
    for (const char* answer : {"N", "{ESC}", "{F2}"}) {
        ASSERT_EQ(runWithState(kTyped).status, 3);
        ASSERT_EQ(drafts().size(), 1u);
        const std::string kept = draftText();
        const auto shot = shotPath("declined.png");
        const BinaryRun declined = runWithState(std::string(answer) + "{SHOT " + shot.string() + "}");
        EXPECT_EQ(declined.status, 3) << answer << declined.errors;
        EXPECT_EQ(textAt(screenFromShot(shot), 4, 6, 14), "*>HOW ARE YOU?") << answer;
        ASSERT_EQ(drafts().size(), 1u) << answer;
        EXPECT_TRUE(drafts()[0].string().ends_with(".txt.set-aside")) << drafts()[0];
        EXPECT_EQ(draftText(), kept) << answer << ": nothing is lost";

        const BinaryRun later = runWithState("{SHOT " + shot.string() + "}");
        EXPECT_NE(textAt(screenFromShot(shot), 6, 10, 7), "Restore") << answer << ": not offered again";
        const BinaryRun listed = listDrafts();
        EXPECT_NE(listed.output.find(drafts()[0].string() + "  set aside  12-24-1993 14:05:09"), std::string::npos)
            << listed.output;
        const BinaryRun text = runVrenmess(drive, {.commandLine = "--draft-text", .moreArguments = {drafts()[0].string()}});
        EXPECT_EQ(text.status, 0) << text.errors;
        EXPECT_EQ(text.output, "To: DESMOND\nSubject: THE NORTH GATE\nSaved: 12-24-1993 14:05:09\nDrive: " +
                                   std::filesystem::canonical(drive.root()).string() +
                                   "\n\nDear Desmond,?\nworINE.\n")
            << "the quoted line, its first letters typed over";
        std::filesystem::remove(shot);
        std::filesystem::remove_all(folder());
    }
}

TEST_F(Drafts, TheDraftTextOfWhatIsNoDraftIsRefused) {
    for (const std::string& file : {std::string("/dev/zero"), (drive.root() / "GFX").string()}) {
        const BinaryRun text = runVrenmess(drive, {.commandLine = "--draft-text", .moreArguments = {file}});
        EXPECT_EQ(text.status, 1) << file;
        EXPECT_EQ(text.errors, "vrenmess: " + file + " is no draft this composer can read\n");
        EXPECT_EQ(text.output, "");
    }
}

// The first key of a script answers the question: Y as the first key restores.
TEST_F(Drafts, TheScriptsFirstKeyAnswersTheQuestion) {
    ASSERT_EQ(runWithState(kTyped).status, 3);
    const auto shot = shotPath("restored.png");
    ASSERT_EQ(runWithState("Y{SHOT " + shot.string() + "}").status, 3);
    EXPECT_EQ(textAt(screenFromShot(shot), 5, 6, 8), "worINE. ");
    std::filesystem::remove(shot);
}

// A key script keeps and offers no draft unless VREN_DRAFTS says on, so a
// script gives the same bytes however the last run on the drive ended: a
// failure, or a script that ran out.
TEST_F(Drafts, AScriptSendsTheSameBytesHoweverTheLastRunEnded) {
    const std::string keys = "Hello{ENTER}again" + kAccept;
    TempDrive clean;
    writeBackdropAndFont(clean);
    for (const auto& [name, bytes] : filesBelow(drive.root())) clean.write(name, bytes);
    ASSERT_EQ(runVrenmess(clean, {.keys = keys}).status, 0);

    // VREN-OUT.DAT held by another program past the composer's patience.
    {
        drive.write("VREN/VREN-OUT.DAT", "");
        const int holder = ::open(drive.path("VREN/VREN-OUT.DAT").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        auto environment = withState(nullptr);
        environment["VREN_TEST_LOCK_PATIENCE"] = "20";
        const BinaryRun held = runVrenmess(drive, {.keys = keys, .environment = environment});
        ::close(holder);
        EXPECT_EQ(held.status, 255) << held.output << held.errors;
        std::filesystem::remove(drive.path("VREN/VREN-OUT.DAT"));
    }
    drive.makeDirectory("VREN/VREN-OUT.DAT");  // the outgoing message cannot be written
    EXPECT_EQ(runVrenmess(drive, {.keys = keys, .environment = withState(nullptr)}).status, 255);
    std::filesystem::remove(drive.path("VREN/VREN-OUT.DAT"));
    EXPECT_EQ(runVrenmess(drive, {.keys = kTyped, .environment = withState(nullptr)}).status, 3);
    EXPECT_TRUE(drafts().empty()) << "no draft of a script's run";
    const BinaryRun again = runVrenmess(drive, {.keys = keys, .environment = withState(nullptr)});
    EXPECT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(out(), clean.read("VREN/VREN-OUT.DAT"));
    EXPECT_EQ(runVrenmess(drive, {.keys = keys, .environment = withState("off")}).status, 0);

    const BinaryRun wrong = runVrenmess(drive, {.keys = keys, .environment = withState("yes")});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.errors, "vrenmess: VREN_DRAFTS must be on or off, not \"yes\"\n");
}

TEST_F(Drafts, AnotherHandoverIsNotAskedAndTheDraftWaitsForItsOwn) {
    ASSERT_EQ(runWithState(kTyped).status, 3);
    const auto kept = drafts();
    ASSERT_EQ(kept.size(), 1u);

    Incoming other;
    other.subject = "THE SOUTH GATE";
    handover(other);
    const auto shot = shotPath("other.png");
    const BinaryRun unasked = runWithState("{SHOT " + shot.string() + "}{F6}Y");
    EXPECT_EQ(unasked.status, 0) << unasked.errors;
    EXPECT_NE(textAt(screenFromShot(shot), 6, 10, 7), "Restore") << "no question";
    EXPECT_EQ(drafts(), kept) << "the other hand-over's draft stays";

    handover(Incoming{});
    const BinaryRun asked = runWithState("{SHOT " + shot.string() + "}Y{F6}N");
    EXPECT_EQ(textAt(screenFromShot(shot), 6, 10, static_cast<int>(kQuestion.size())), kQuestion);
    EXPECT_EQ(asked.status, 3) << asked.errors;
    std::filesystem::remove(shot);
}

// Two sessions at once, headless: the first waits between its accept and
// the write of the message; the second, on the same drive and hand-over,
// is not offered the first's draft, and the first then sends what it typed.
TEST_F(Drafts, TwoSessionsAtOnceKeepTheirOwnDrafts) {
    const std::filesystem::path reached = shotPath("reached"), go = shotPath("go");
    auto first = std::async(std::launch::async, [&] {
        std::map<std::string, std::string> environment = withState();
        environment.insert({{"LD_PRELOAD", HELD_LOCK_LIBRARY},
                            {"VREN_TEST_LOCK_FILE", "VREN-OUT.DAT"},
                            {"VREN_TEST_LOCK_REACHED", reached.string()},
                            {"VREN_TEST_LOCK_GO", go.string()},
                            {"ASAN_OPTIONS", "verify_asan_link_order=0"}});
        return runVrenmess(drive, {.keys = kTyped + "ld" + kAccept, .environment = environment});
    });
    for (int i = 0; i < 1000 && !std::filesystem::exists(reached); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(reached)) << "the first composer never reached its write";
    const std::string firsts = draftText();
    EXPECT_NE(firsts.find("\nline 2 = 0 world"), std::string::npos) << firsts;

    const auto shot = shotPath("second.png");
    const BinaryRun second = runWithState("{SHOT " + shot.string() + "}Bye{BREAK}");
    EXPECT_EQ(second.status, 0) << second.errors;
    EXPECT_NE(textAt(screenFromShot(shot), 6, 10, 7), "Restore") << "not offered the live session's text";
    ASSERT_EQ(drafts().size(), 3u) << "the first's draft and lock, the second's draft";

    std::ofstream(go.string()) << "go";
    const BinaryRun sent = first.get();
    EXPECT_EQ(sent.status, 0) << sent.errors;
    EXPECT_NE(out().find("VRENMESS=Dear Desmond,"), std::string::npos) << out();
    ASSERT_EQ(drafts().size(), 1u) << "the first's went with its message";
    EXPECT_NE(draftText().find("\nline 1 = 0 Bye"), std::string::npos) << "the second's stays\n" << draftText();
    for (const auto& file : {reached, go, shot}) std::filesystem::remove(file);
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
    const std::string cases[] = {"", "{ENTER}{ENTER}{UP}{UP}", "{END}{HOME}{INS}", "{F7}{ESC}", "X{LEFT}*",
                                 kTyped + "{F5}{BREAK}"};
    for (const std::string& keys : cases) {
        EXPECT_EQ(runWithState(keys).status, keys.ends_with("{BREAK}") ? 0 : 3) << keys;
        EXPECT_TRUE(drafts().empty()) << keys << "\n" << draftText();
    }
}

TEST_F(Drafts, EveryOtherEndKeepsTheDraft) {
    const struct {
        const char* name;
        std::string keys;
        int status;
        std::string inDraft;
    } cases[] = {
        {"Ctrl-Break, with the line being typed", kTyped + "{BREAK}", 0, "\nline 2 = 0 worINE."},
        {"the subject being typed", kTyped + "{F7}{HOME}NEW{BREAK}", 0, "\nsubject = NEW NORTH GATE"},
        {"a subject left with Enter", kTyped + "{F7}{HOME}NEW{ENTER}", 3, "\nsubject = NEW NORTH GATE"},
        {"F5 and a line typed", kTyped + "{F5}new", 3, "\nline 1 = 0 new" + std::string(67, ' ') + "\n"},
        {"F3: the lines moved up", kTyped + "{UP}{F3}", 3, "\nline 1 = 0 worINE."},
        {"F1: the case flag", kTyped + "{F1}", 3, "\nline 2 = 1 WORINE."},
    };
    for (const auto& k : cases) {
        const BinaryRun run = runWithState(k.keys);
        EXPECT_EQ(run.status, k.status) << k.name << run.errors;
        EXPECT_NE(draftText().find(k.inDraft), std::string::npos) << k.name << "\n" << draftText();
        std::filesystem::remove_all(folder());
    }
}

// Perhaps a later composer's draft, or no draft at all: set aside, never
// lost, never asked about, with one line on standard error.
TEST_F(Drafts, ADraftThatCannotBeReadOrIsTooLargeIsSetAsideAndSaysSo) {
    const struct {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"another version", "vrenmess draft 2\nsomething new\n", " is no draft this composer can read"},
        {"over 64 KiB", std::string(64 * 1024 + 1, 'x'), " is larger than any draft"},
    };
    for (const auto& k : cases) {
        ASSERT_EQ(runWithState(kTyped).status, 3);
        ASSERT_EQ(drafts().size(), 1u);
        const auto file = drafts()[0];
        std::ofstream(file, std::ios::binary | std::ios::trunc) << k.text;
        const BinaryRun run = runWithState("again{ENTER}{F6}Y");
        EXPECT_EQ(run.status, 0) << k.name << ": no question: F6 and Y quit";
        EXPECT_EQ(run.errors, "vrenmess: " + file.string() + k.why + "; it is kept as " + file.string() +
                                  ".unreadable\n")
            << k.name;
        EXPECT_EQ(draftText(), k.text) << k.name << ": the quit removed this run's draft alone";
        EXPECT_EQ(drafts()[0].filename().string(), file.filename().string() + ".unreadable") << k.name;
        std::filesystem::remove_all(folder());
    }
}

// Without a home that exists, nothing is made: the run goes on and says once
// why the message cannot be kept.
TEST_F(Drafts, AMissingHomeIsNeverMade) {
    const std::filesystem::path home = state.root() / "no-such-home";
    const BinaryRun run = runVrenmess(drive, {.keys = kTyped + "{BREAK}",
                                              .environment = {{"HOME", home.string()}, {"XDG_STATE_HOME", ""},
                                                              {"VREN_DRAFTS", "on"}}});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(home));
    EXPECT_NE(run.errors.find("vrenmess: the unsent message cannot be kept in " + home.string()), std::string::npos)
        << run.errors;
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

TEST_F(Drafts, TheListShowsAddresseeSubjectDateAndThePlayersOwnFirstLine) {
    const BinaryRun none = listDrafts();
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.output, "No drafts of unsent messages in " + folder().string() + "\n");

    ASSERT_EQ(runWithState("{DOWN}{DOWN}Caf\xC3\xA9").status, 3);
    const BinaryRun listed = listDrafts();
    EXPECT_EQ(listed.status, 0) << listed.errors;
    ASSERT_EQ(drafts().size(), 1u);
    EXPECT_EQ(listed.output, drafts()[0].string() + "  kept  12-24-1993 14:05:09  " +
                                 std::filesystem::canonical(drive.root()).string() +
                                 "  to DESMOND  \"THE NORTH GATE\"  Caf\n")
        << "the first line of the player's own, not the quoted one";

    // A drive path and a subject with control characters are shown escaped.
    std::string text = draftText();
    text.replace(text.find("\ndrive = /"), 10, "\ndrive = /\\x1B[2J/");
    text.replace(text.find("subject = THE NORTH GATE "), 25, "subject = \\x07THE NORTH GATE");
    std::ofstream(drafts()[0], std::ios::binary | std::ios::trunc) << text;
    const BinaryRun escaped = listDrafts();
    EXPECT_EQ(escaped.output.find('\x1B'), std::string::npos) << escaped.output;
    EXPECT_NE(escaped.output.find("  /\\x1B[2J/"), std::string::npos) << escaped.output;
    EXPECT_NE(escaped.output.find("\"\\x07THE NORTH GATE\""), std::string::npos) << escaped.output;

    std::filesystem::remove_all(folder());
    Incoming accented;
    accented.subject = "CAF\x82 OPEN";  // a PC character from the other player
    handover(accented);
    ASSERT_EQ(runWithState("{DOWN}{DOWN}X").status, 3);
    const BinaryRun inUtf8 = listDrafts();
    EXPECT_NE(inUtf8.output.find("  \"CAF\xC3\xA9 OPEN\"  X\n"), std::string::npos) << "in UTF-8\n" << inUtf8.output;
}

}  // namespace
}  // namespace vren::test
