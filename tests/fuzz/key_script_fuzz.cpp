// The settings a run reads from its environment: a key script (VREN_KEYS)
// parsed and typed to its end, and a clock (VREN_CLOCK). Either may be
// refused with a reason; a parsed script types only keys readKey can return,
// and a paste's text holds PC characters with no control character but its
// line breaks.
#include "fuzz_platform.h"
#include "platform/clock.h"
#include "platform/keys/key_script.h"
#include "platform/run_end.h"

namespace {

// Every poll of a script that has run out without a key ends the run; a
// script of n steps has pressed them all within 2n + 2 polls.
void typeWholeScript(vren::KeyScript script) {
    const std::size_t polls = 2 * script.size() + 2;
    vren::ScriptKeyboard keys(std::move(script), [](const std::string&) {});
    try {
        for (std::size_t poll = 0; poll < polls; ++poll) {
            const std::string key = keys.readKey();
            vren::fuzz::require(key.size() <= 2, "a key of more than two characters");
            vren::fuzz::require(key.size() < 2 || key[0] == '\0', "a two-character key without its NUL");
            const vren::PastedText paste = keys.takePaste();
            vren::fuzz::require(paste.text.empty() || key == vren::pasteKey(), "a paste's text without its key");
            for (const char ch : paste.text) {
                const auto code = static_cast<unsigned char>(ch);
                vren::fuzz::require(ch == '\n' || (code >= 32 && code != 127), "a control character in a paste");
            }
        }
        vren::fuzz::require(false, "a script that is still typing after every step");
    } catch (const vren::BreakRequested&) {
    } catch (const vren::KeyScriptEnded&) {
    }
    vren::clearBreak();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vren;
    if (size > 8192) return -1;
    const std::string_view text = fuzz::asText(data, size);
    try {
        typeWholeScript(parseKeyScript(text));
    } catch (const KeyScriptError& e) {
        fuzz::require(e.line >= 1 && e.column >= 1, "a key script fault without its place");
    }
    if (const auto time = parseClockSetting(text)) {
        fuzz::require(time->month >= 1 && time->month <= 12 && time->day >= 1 && time->day <= 31,
                      "a clock setting with an impossible date");
        const FixedClock clock(*time);
        fuzz::require(currentDate(clock).size() == 10 && timeOfDay(clock).size() == 8,
                      "a date or time of the wrong width");
    }
    return 0;
}
