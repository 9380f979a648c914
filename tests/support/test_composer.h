// A composer on the test platform, for the tests of the layers from core up.
#pragma once

#include <string>

#include "core/composer.h"
#include "test_platform.h"

namespace vren::test {

// A composer on a test platform, with the state a run has after its start-up
// steps (key table, banner).
struct TestComposer {
    explicit TestComposer(std::string commandLine = "\\GFX\\");
    TestPlatform tp;
    Composer c;
    Screen& screen() { return tp.screen; }
};

}  // namespace vren::test
