// Placeholder until this piece is built.
#include "editor/line_editor.h"
#include "platform/run_end.h"
#include "run/composer.h"

namespace vren {
void editLine(Composer&, int, int, int, std::string_view, EditMode, KeepCase) { endRun(); }
}  // namespace vren
