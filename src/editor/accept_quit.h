// The two ways out of the editor, both asked through the dialog prompt in
// colour 14. A declined question returns to the editor loop with the message,
// the cursor and the screen as they were.
#pragma once

namespace vren {

struct Composer;

// F2: returns when the answer is not "Y"; otherwise shows the success message,
// writes the message (kind "M", the subject), clears the screen and ends the run.
void acceptMessage(Composer& c);
// Escape and F6: returns on "N"; ends the run on "Y" without writing or
// clearing; asks again on any other key.
void confirmQuit(Composer& c);

}  // namespace vren
