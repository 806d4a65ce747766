#pragma once
// Finds the texts of a window that are wider (or taller) than the room their controls give
// them, in the font each control uses: captions of labels, buttons, check boxes, option
// buttons and frames, the widest item of every list, tab captions, and the header and cell
// texts of grids and trees. A text is also cut where a window or frame ends before it does.
// Only the controls that the window shows are looked at.
#include <QString>
#include <vector>

class QWidget;

namespace meridant::test {

struct CutText {
    QString control;  // the control's path below the window, "Frame1/Check4_0"
    QString what;     // "label", "list", "grid cell (3, 2)" ...
    QString text;     // the text that does not fit
    int needed = 0;   // pixels the text needs
    int room = 0;     // pixels it has
};

// "control [what] "text": needs N px, has M px".
QString Describe(const CutText& cut);

// Every text of the controls shown by `window` (the window itself included) that its control
// cuts.
std::vector<CutText> FindCutTexts(QWidget* window);

}  // namespace meridant::test
