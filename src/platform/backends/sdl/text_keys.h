// Typed text as PC keys: each character of SDL's UTF-8 text input becomes the
// PC character it maps to, one key each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vren::sdl {

// Characters the PC character set cannot hold, malformed bytes and the
// control codes (which readKey() reserves for Enter, Backspace, Escape and
// the like) are dropped.
std::vector<std::string> pcKeysOfText(std::string_view utf8);

}  // namespace vren::sdl
