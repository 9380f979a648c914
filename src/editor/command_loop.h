// The editor loop in which the player writes the message; the run ends in it.
#pragma once

namespace vren {

struct Composer;

// Adding a command is one row of the command table in command_loop.cpp: its
// key then also ends the edit of a message line.
// Returns when the run ends: the message sent or let go.
void runEditor(Composer& c);

}  // namespace vren
