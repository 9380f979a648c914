// The editing screen: ruler, title, banner, key legend, packet name and
// status line (the message rows: core/message_rows.h).
#pragma once

namespace vren {

struct Composer;

void drawEditorFrame(Composer& c);

// The status line's values, each in its place at row 23.
void showLineCounter(Composer& c, int line);        // columns 60-61
void showColumnCounter(Composer& c, int column);    // columns 65-66
void showInsertIndicator(Composer& c);              // state.insertIndicator, columns 72-74

}  // namespace vren
