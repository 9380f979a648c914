// The framed black panel that questions and lists are shown in.
#pragma once

namespace vren {

class Screen;

struct PanelFrame {
    int left, top, right, bottom;  // the outline, in pixels
};

// Black inside, an outline of colour 11, a line of colour 9 directly outside
// and directly inside it.
void drawFramedPanel(Screen& screen, PanelFrame frame);

}  // namespace vren
