// The terminal's input bytes as the keys of readKey(): escape sequences of
// the cursor, editing and function keys (with the xterm modifier forms), Alt
// as an ESC in front of a key, UTF-8 characters (or a BBS client's bytes) as
// PC characters. A pure decoder: the backend feeds it what it has read and
// keeps what is left.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vren {

// Whether more bytes may still belong to what has been read: after the
// escape wait has passed with nothing new, an unfinished sequence is decided
// as it stands (a lone ESC is the Escape key).
enum class MoreInput { mayFollow, none };

struct DecodedInput {
    enum class Kind {
        key,       // `key` holds the key string
        breakKey,  // Ctrl-C: Ctrl-Break
        dropped,   // bytes that stand for no PC key
        needMore,  // an unfinished sequence: wait for the rest
        pasteStart,  // "ESC [ 200 ~": what follows up to "ESC [ 201 ~" is pasted (terminal_paste.h)
    };
    Kind kind = Kind::needMore;
    std::string key;
    std::size_t usedBytes = 0;  // 0 when more are needed
};

// What a byte from 128 up starts: a UTF-8 character, or (from a BBS client)
// the PC character of that number on its own.
enum class TypedBytes { utf8, pc };

// Decodes what the first bytes of `input` (not empty) stand for.
DecodedInput decodeTerminalInput(std::string_view input, MoreInput more, TypedBytes bytes = TypedBytes::utf8);

// The longest escape sequence taken as a key; a longer one is dropped.
constexpr std::size_t kLongestEscapeBytes = 32;

}  // namespace vren
