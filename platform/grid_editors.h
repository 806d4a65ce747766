#pragma once
// The editors that float over a grid's cells (children of the grid's viewport, laid over a
// cell with FlexGrid::PlaceOverCell): a text box and a drop-down list.
#include <QComboBox>
#include <functional>

#include "platform/controls.h"

class QKeyEvent;
class QWheelEvent;

namespace meridant {

// A text box that floats over a grid cell: the program's text box (TextBox) taking at most
// `maxLength` typed characters that its rule accepts (printable ASCII only). Ctrl+C, Ctrl+V and
// Ctrl+X are swallowed; Enter runs EnterHandler and never reaches the grid. It starts hidden.
class GridTextBox : public TextBox {
    Q_OBJECT
public:
    GridTextBox(int maxLength, CharRule rule, QWidget* parent = nullptr);
};

// A drop-down list that floats over a grid cell. Only an entry of the list can be chosen.
// A choice of the user (mouse, keyboard on the closed list, or Enter in the open list) runs
// ChoiceHandler; code that sets the selection runs nothing. Enter on the closed list runs
// EnterHandler; Enter in the open list first takes the highlighted entry as the choice (while
// the list still counts as dropped down), then runs EnterHandler. F4, Alt+Up and Alt+Down
// close the open list on its highlighted entry, taken as a choice in the same way. Left and Right
// move through the list as Up and Down do, on the closed list and in the open one. With
// DropOnArrows the arrow keys first drop a closed list down and then move the highlight in it. The
// mouse wheel never changes a closed list. It starts hidden.
class GridComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit GridComboBox(QWidget* parent = nullptr);

    std::function<void(int index)> ChoiceHandler;
    std::function<void()> EnterHandler;
    bool DropOnArrows = false;

    // True while the list is dropped down (its popup is open), and while the entry taken by
    // Enter in the open list is being handled.
    bool IsDroppedDown() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(int index);

    bool choosingFromList_ = false;
};

}  // namespace meridant
