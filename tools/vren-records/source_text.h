// The text form of record bytes, shared by every kind of record source.
//
// Sources are UTF-8; each character stands for the PC character that shows it
// (é is 130). "\xNN", a backslash, a small x and two hexadecimal digits,
// stands for the byte NN, so that every byte can be said: control codes, NUL
// padding and characters a field must not hold as plain text. A backslash
// that does not begin such an escape is a plain backslash ("\VREN\FACES\").
// Lines that are empty or start with "#" are comments.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vren::records {

// One fault of a source: the line it is on (from 1) and what is wrong.
struct SourceFault {
    int line;
    std::string what;
};

// Every fault found in a source, in line order.
struct SourceFaults : std::runtime_error {
    explicit SourceFaults(std::vector<SourceFault> faults)
        : std::runtime_error("faults in a record source"), faults(std::move(faults)) {}
    std::vector<SourceFault> faults;
};

// A meaningful line of a source in PC characters, escapes not yet decoded.
struct SourceLine {
    int number;
    std::string text;
};

// UTF-8 text in PC characters; nothing, with `fault` saying why, when it is
// not valid UTF-8 or holds a character outside the PC set.
std::optional<std::string> toPcCharacters(std::string_view utf8, std::string& fault);

// The lines that are neither empty nor comments, without their line ends.
// A line that is not valid UTF-8 or holds a character outside the PC set
// adds a fault and is left out.
std::vector<SourceLine> meaningfulLines(std::string_view source, std::vector<SourceFault>& faults);

// Text with its escapes decoded; escaped[i] says byte i was written "\xNN".
struct DecodedText {
    std::string bytes;
    std::vector<bool> escaped;
};
DecodedText decodeEscapes(std::string_view text);

// The source form of `bytes`: printable PC characters as UTF-8; "\xNN" for
// the control codes 0-31, 127, 255 (a blank that cannot be seen), a
// backslash that would read as an escape, a "{" that would read as "{body}",
// and every byte for which `mustEscape(index)` holds.
std::string sourceText(std::string_view bytes, const std::function<bool(std::size_t)>& mustEscape = {});

// Throws SourceFaults when `faults` is not empty, sorted by line.
void throwIfAny(std::vector<SourceFault> faults);

}  // namespace vren::records
