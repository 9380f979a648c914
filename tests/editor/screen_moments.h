// A composer on the test platform whose key script keeps the screen as it
// is at each {SHOT name}: tests look at what a procedure shows while it
// still waits for keys (moments.at("name")).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/keys/key_script.h"
#include "test_platform.h"

namespace vren::test {

struct MomentComposer {
    MomentComposer() : c(platform, "\\GFX\\") {
        c.keys = buildKeyCodeTable();
        c.state.bannerText = "PROTOTYPE - JUST FOR FUN";
        typeKeys("");
    }

    void typeKeys(std::string_view script) {
        keyboard.keys = std::make_unique<ScriptKeyboard>(
            parseKeyScript(script), [this](const std::string& name) { moments.insert_or_assign(name, tp.screen); });
    }

    Screen& screen() { return tp.screen; }

    struct ForwardingKeyboard final : Keyboard {
        std::string readKey() override { return keys->readKey(); }
        std::unique_ptr<Keyboard> keys;
    };

    TestPlatform tp;
    ForwardingKeyboard keyboard;
    Platform platform{tp.screen, keyboard, tp.files, tp.clock, tp.random, tp.console};
    Composer c;
    std::map<std::string, Screen> moments;
};

}  // namespace vren::test
