// The two ways out of the editor, both asked through the dialog prompt in
// colour 14. A declined question returns to the editor loop with the message,
// the cursor and the screen as they were.
#pragma once

#include "core/composer.h"

namespace vren {

// F2: goes on when the answer is not "Y"; otherwise shows the success
// message, writes the message (kind "M", the subject), clears the screen and
// ends the run.
Next acceptMessage(Composer& c);
// Escape and F6: goes on after "N"; ends the run on "Y" without writing or
// clearing; asks again on any other key.
Next confirmQuit(Composer& c);

}  // namespace vren
