// The editing screen: ruler, title, banner, key legend, packet name, status
// line, and the 11 visible message rows.
#pragma once

namespace vren {

struct Composer;

void drawEditorFrame(Composer& c);
void showMessageLines(Composer& c);

}  // namespace vren
