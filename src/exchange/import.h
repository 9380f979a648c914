// The incoming message turned into a quoted reply. The incoming text is read
// in the layout the outgoing message writes: a field holding "MESS=" followed
// by the sender, the addressee and the subject, and a field beginning
// "VRENMESS=" holding the body, 19 lines of 70 characters run together.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vren {

struct Composer;

// The 19 message lines quoted from a body: slice k is characters
// 70(k-1)+1 to 70k of the first 1330; a blank or empty slice stays as it is,
// any other becomes "*>" and its first 68 characters. Index 0 is unused.
std::array<std::string, 20> quotedLines(std::string_view body);

// Clears message lines 1-20, takes the carried date and identifier (entries
// 3 and 4) and, unless a new game was set up, makes the reply: addressee,
// writer, subject and quoted lines; then shows the message lines.
void importIncomingMessage(Composer& c);

}  // namespace vren
