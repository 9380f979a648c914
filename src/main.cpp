// vrenmess: picks a backend from the settings, runs the composer on the
// command line the game system passed, and turns the way the run ended into
// the exit status: 0 normal end or Ctrl-Break, 255 failure, 2 unusable
// settings or nothing to show the run on, 3 a headless key script that ran
// out, 129 a hang-up (or the window destroyed), 143 SIGTERM. Every end but
// the normal one keeps the draft of the unsent message.
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge_loop.h"
#include "platform/assembled_platform.h"
#include "platform/backends/backend_maker.h"
#include "platform/draft/draft_store.h"
#include "platform/draft/end_signals.h"
#include "platform/files/files.h"
#include "platform/picture/png_file.h"
#include "platform/process/process.h"
#include "platform/run_end.h"
#include "core/composer.h"
#include "run/draft_list.h"
#include "run/end_report.h"
#include "run/start_up.h"

namespace {

using namespace vren;

constexpr int kStatusNormal = 0;
constexpr int kStatusSettings = 2;
constexpr int kStatusScriptEnded = 3;
constexpr int kStatusFailure = 255;

// The help text; where the drafts are and where more is told are the host
// system's (hostHelp()).
std::string usage() {
    const HostHelp host = hostHelp();
    return std::string("usage: vrenmess DIRECTORY\\\n"
                       "The message composer of the VREN game system. DIRECTORY holds the backdrop\n"
                       "files COMPOSER.001-004; the hand-over record is \\VREN\\VREN-IN.DAT.\n"
                       "Settings come from the environment: VREN_DRIVE, VREN_DISPLAY (sdl, terminal,\n"
                       "headless), VREN_KEYS, VREN_SCREENSHOT, VREN_CLOCK, VREN_DRAFTS (on, off),\n"
                       "VREN_WRAP (on: a word typed across column 70 goes on to the next line),\n"
                       "VREN_IDLE (minutes without a key before the run ends), and for a terminal\n"
                       "VREN_CHARSET (cp437 for a BBS client), VREN_TERMINAL_PICTURES (sixel,\n"
                       "blocks), VREN_TERMINAL_CURSOR (off: the terminal's cursor stays hidden) and\n"
                       "ESCDELAY (milliseconds an escape sequence waits for its rest). Drafts of\n"
                       "unsent messages are kept in ") +
           host.draftFolder +
           "; a key script's run keeps none unless\n"
           "VREN_DRAFTS=on.\n"
           "  -h, --help   show this text (only as the single argument)\n"
           "  --version    show the version (only as the single argument)\n"
           "  --drafts     list the drafts of unsent messages (only as the single argument)\n"
           "  --draft-text FILE\n"
           "               show a draft file's message as plain text\n"
           "  --bridge FOLDER  serve VRENMESS.EXE, the composer's stand-in under DOS, whose\n"
           "               drive is the host folder FOLDER (an emulator, a virtual machine\n"
           "               or a DOS PC sharing it), until Ctrl-C\n" +
           host.moreHelp;
}

constexpr const char* kUsageLine = "usage: vrenmess DIRECTORY\\  (vrenmess --help tells more)\n";

int showDraftText(const std::filesystem::path& file) {
    const FoundDraft found = readDraftFile(file);
    const auto text = found.text ? draftAsPlainText(*found.text) : std::nullopt;
    if (!text) {
        std::cerr << "vrenmess: " << file.string() << " is no draft this composer can read\n";
        return 1;
    }
    std::cout << *text;
    return kStatusNormal;
}

// -h, --help and --version are answered only when they stand alone: any
// other command line is the game system's, however it looks.
std::optional<int> answerInfoRequest(const std::vector<std::string>& arguments) {
    if (arguments.size() == 2 && arguments[0] == "--draft-text") return showDraftText(arguments[1]);
    if (arguments.size() != 1) return std::nullopt;
    if (arguments[0] == "-h" || arguments[0] == "--help") {
        std::cout << usage();
        return kStatusNormal;
    }
    if (arguments[0] == "--version") {
        std::cout << "vrenmess " VREN_VERSION "\n";
        return kStatusNormal;
    }
    if (arguments[0] == "--drafts") {
        const std::filesystem::path folder = draftPlace(environmentValue).folder;
        if (folder.empty()) {
            std::cerr << "vrenmess: no draft folder: " << hostHelp().noDraftFolder << "\n";
            return kStatusSettings;
        }
        std::cout << draftListing(folder, storedDrafts(folder));
        return kStatusNormal;
    }
    return std::nullopt;
}

void saveScreenshot(const Screen& screen, const std::string& file) {
    try {
        writeIndexedPng(hostPath(file), kScreenWidth, kScreenHeight, screen.page(0));
    } catch (const PngError& e) {
        std::cerr << "vrenmess: screenshot: " << e.what() << "\n";
    }
}

// How a run ended, for what main does after it.
struct RunOutcome {
    int status = kStatusNormal;
    std::optional<OutsideEnd> fromOutside;
    std::string draftFile;  // the draft written at the end, if one was
};

// The drive as the draft names it: its full host path.
std::string driveName(const Files& files, const std::filesystem::path& drive) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(drive, ec);
    return ec ? drive.string() : files.realFolder(absolute).string();
}

// Every end but the normal one keeps the draft, with the line being typed.
std::string writeDraftAtEnd(std::optional<DraftStore>& drafts) {
    if (!drafts) return {};
    const bool kept = drafts->keeps() && drafts->write();
    return kept ? drafts->file().string() : std::string();
}

// Runs the composer to its end and says how it ended: the normal end is a
// return, every other one a throw.
RunOutcome runToItsEnd(Composer& composer, std::optional<DraftStore>& drafts) {
    Platform& platform = composer.platform;
    Files& files = platform.files;
    RunOutcome outcome;
    try {
        runComposer(composer);
        files.closeAllFiles();
        return outcome;
    } catch (const EndedFromOutside& end) {
        files.closeAllFiles();
        outcome.fromOutside = end.cause;
    } catch (const FailureStop& failure) {
        outcome.draftFile = writeDraftAtEnd(drafts);  // before the failure's key wait
        reportFailure(platform, failure);
        outcome.status = kStatusFailure;
    } catch (const BreakRequested&) {
        reportBreak(platform);
    } catch (const KeyScriptEnded&) {
        files.closeAllFiles();
        std::cerr << "vrenmess: key script ended while waiting for a key\n";
        outcome.status = kStatusScriptEnded;
    } catch (const std::bad_alloc&) {
        outcome.draftFile = writeDraftAtEnd(drafts);
        reportFailure(platform,
                      FailureStop{"Out of memory", std::string(failureAddress(FailingOperation::outOfMemory))});
        outcome.status = kStatusFailure;
    } catch (const std::exception& e) {
        // Whatever else the system reports ends the run the same way, in its own words.
        outcome.draftFile = writeDraftAtEnd(drafts);
        reportFailure(platform, FailureStop{e.what(), std::string(failureAddress(FailingOperation::systemError))});
        outcome.status = kStatusFailure;
    }
    if (outcome.draftFile.empty()) outcome.draftFile = writeDraftAtEnd(drafts);
    // A signal during the failure's key wait ends the wait and gives its own status.
    if (!outcome.fromOutside) outcome.fromOutside = pendingOutsideEnd();
    if (outcome.fromOutside) outcome.status = outsideEndStatus(*outcome.fromOutside);
    return outcome;
}

// The key script moves into the keyboard that types it: a long script is
// held once.
RunOutcome runOnce(Settings& settings, Backend& backend, Screen& screen, const std::string& commandLine) {
    ScriptKeyboard script(settings.keyScript ? std::move(*settings.keyScript) : KeyScript{},
                          [&](const std::string& file) { saveScreenshot(screen, file); },
                          settings.keyScript ? backend.deviceKeyboard() : nullptr);
    Keyboard& keys = settings.keyScript || !backend.deviceKeyboard() ? static_cast<Keyboard&>(script)
                                                                      : *backend.deviceKeyboard();
    StandardConsole streams;
    AssembledPlatform assembled({.screen = screen, .backend = backend, .keys = keys, .console = streams,
                                 .drive = settings.drive, .fixedClock = settings.clock,
                                 .idleLimit = settings.idleLimit});
    if (!settings.driveGiven) {
        assembled.files.setDriveNote("VREN_DRIVE is not set, so the drive is the host's " + settings.drive.string());
    }
    Composer composer(assembled.platform(), commandLine);
    std::optional<DraftStore> drafts;
    if (settings.keepDrafts) drafts.emplace(settings.drafts.folder, settings.drafts.base);
    composer.draft.store = drafts ? &*drafts : nullptr;
    composer.draft.ties.drive = driveName(assembled.files, settings.drive);
    composer.wordWrap = settings.wordWrap;
    return runToItsEnd(composer, drafts);
}

}  // namespace

int main(int argc, char** argv) {
    settleMemoryAllocator();
    const std::vector<std::string> arguments = commandArguments(argc, argv);
    if (const auto status = answerInfoRequest(arguments)) return *status;
    if (arguments.size() == 2 && arguments[0] == "--bridge") {
        return bridge::runBridge(hostPath(arguments[1]), std::cout, std::cerr);
    }
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);  // a file size limit is a full disk, not a crash
#endif
    installEndSignals();
    // The run ends at once, silently and with status 0, without a command
    // line; this line tells a person who typed the bare name why.
    const std::string commandLine = formCommandLine(arguments);
    if (commandLine.empty()) {
        std::cerr << kUsageLine;
        tellWhereNoConsoleIs(kUsageLine);
    }

    Settings settings;
    Screen screen;
    std::unique_ptr<Backend> backend;
    try {
        settings = readSettings(environmentValue);
        // An empty command line ends the run before anything is shown.
        backend = makeBackend(commandLine.empty() ? DisplayKind::headless : settings.display,
                              settings.keyScript.has_value(), screen, settings);
    } catch (const std::runtime_error& e) {
        const std::string line = std::string("vrenmess: ") + e.what() + "\n";
        std::cerr << line;
        tellWhereNoConsoleIs(line);
        return kStatusSettings;
    }
    const RunOutcome outcome = runOnce(settings, *backend, screen, commandLine);
    if (!settings.screenshot.empty()) saveScreenshot(screen, settings.screenshot);
    if (!outcome.fromOutside) backend->present();  // nobody to show it to, or the display is given back
    backend->restore();
    screen.leaveGraphicsMode();
    // After the display is given back, so that the player sees it.
    if (outcome.fromOutside) std::cerr << outsideEndLine(*outcome.fromOutside, outcome.draftFile);
    return outcome.status;
}
