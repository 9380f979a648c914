// The two ways out of the editor.
#pragma once

namespace vren {

struct Composer;

// F2: returns when the answer is not "Y"; otherwise writes the message and ends the run.
void acceptMessage(Composer& c);
// Escape and F6: returns on "N"; ends the run on "Y"; asks again on any other key.
void confirmQuit(Composer& c);

}  // namespace vren
