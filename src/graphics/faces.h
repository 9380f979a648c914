// The face portraits of the writer and the addressee, with their names.
#pragma once

#include <string>
#include <string_view>

namespace vren {

struct Composer;

void drawFaces(Composer& c);

}  // namespace vren
