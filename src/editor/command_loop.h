// The editor loop in which the player writes the message; the run ends in it.
#pragma once

namespace vren {

struct Composer;
struct KeyCodeTable;

[[noreturn]] void runEditor(Composer& c);

// Whether an extended key is one of the editor's commands, which end the
// edit of a message line. Adding a command is one row of the command table
// in command_loop.cpp.
bool isEditorCommand(char scan, const KeyCodeTable& keys);

}  // namespace vren
