// Placeholder until this piece is built.
#include "run/dialog_prompt.h"
#include "platform/run_end.h"
#include "run/composer.h"

namespace vren {
std::string dialogPrompt(Composer&, std::string_view, int) { endRun(); }
void drawDialogBox(Composer&) {}
}  // namespace vren
