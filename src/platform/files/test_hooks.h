// What tests may change in the file layer: a kill at a named step of a write
// and a shorter wait for a lock. Only the programs built for the tests have
// these hooks (test_hooks.cpp compiled with VREN_TEST_HOOKS, which a program
// takes when its CMake property VREN_TEST_HOOKS is on); in every other
// program, the installed ones among them, nothing is read and the answers
// are those of no hook.
#pragma once

#include <chrono>
#include <string_view>

namespace vren::testHooks {

// Whether this process is to kill itself at `step` (VREN_TEST_STOP_AT names
// the step).
bool stopsAt(std::string_view step);

// How long a lock another program holds is tried again: `patience`, or the
// milliseconds VREN_TEST_LOCK_PATIENCE gives.
std::chrono::milliseconds lockPatience(std::chrono::milliseconds patience);

}  // namespace vren::testHooks
