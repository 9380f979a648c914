// A composer on the test platform whose key script keeps the screen as it
// is at each {SHOT name}: tests look at what a procedure shows while it
// still waits for keys (moments.at("name")).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "test_composer.h"

namespace vren::test {

struct MomentComposer : TestComposer {
    MomentComposer() { typeKeys(""); }

    void typeKeys(std::string_view script) {
        tp.typeKeys(script, [this](const std::string& name) { moments.insert_or_assign(name, tp.screen); });
    }

    std::map<std::string, Screen> moments;
};

}  // namespace vren::test
