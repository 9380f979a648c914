/*
 * Blackens the panel before drawing its three nested boxes, because the fill also covers the
 * outline and the inner line.
 */
#include "core/framed_panel.h"

#include "platform/picture/screen.h"

namespace vren {

void drawFramedPanel(Screen& screen, PanelFrame f) {
    screen.fillBox(f.left, f.top, f.right, f.bottom, 0);
    screen.drawBox(f.left, f.top, f.right, f.bottom, 11);
    screen.drawBox(f.left - 1, f.top - 1, f.right + 1, f.bottom + 1, 9);
    screen.drawBox(f.left + 1, f.top + 1, f.right - 1, f.bottom - 1, 9);
}

}  // namespace vren
