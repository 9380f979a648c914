// Placeholder until this piece is built.
#include "editor/editor_screen.h"
#include "platform/run_end.h"
#include "run/composer.h"

namespace vren {
void drawEditorFrame(Composer&) {}
void showMessageLines(Composer&) {}
}  // namespace vren
