// Placeholder until this piece is built.
#include "graphics/faces.h"
#include "platform/run_end.h"
#include "run/composer.h"

namespace vren {
void drawFaces(Composer&) {}
}  // namespace vren
