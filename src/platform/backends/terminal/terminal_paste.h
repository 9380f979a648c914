// The terminal's bracketed paste. The device asks for it when it shows the
// screen ("ESC [ ? 2004 h") and gives it back when it leaves; meanwhile the
// terminal sends a paste between "ESC [ 200 ~" and "ESC [ 201 ~", so that it
// arrives whole instead of typed key by key. The key decoder finds the start;
// a BracketedPaste then takes the bytes up to the end, across as many reads
// as the paste comes in, and makes them the paste's text.
#pragma once

#include <string>
#include <string_view>

#include "platform/backends/terminal/terminal_keys.h"
#include "platform/keys/pasted_text.h"

namespace vren {

class BracketedPaste {
public:
    // Takes what belongs to the paste from the front of `input`: everything
    // up to and with the end marker, or all of it while the end has not come.
    // True once the end has come; then take() gives the text.
    bool takeFrom(std::string& input);
    PastedText take(TypedBytes bytes);

private:
    std::string bytes_;  // at most kLongestPasteBytes of them
    std::string tail_;   // the last few bytes, which may begin the end marker
    int leftOut_ = 0;    // characters beyond those
    void keep(std::string_view part);
};

}  // namespace vren
