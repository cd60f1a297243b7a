#pragma once
#include <QWidget>

#include <functional>

class QToolButton;

namespace ui {

// What an up-down control's position-changing notification carries: the position before the
// change and the proposed change. With the default range (100 at the bottom, 0 at the top) the
// up arrow proposes -1 and the down arrow +1.
struct UpDownChange {
    int position = 0;
    int delta = 0;
};

// An up-down control without a buddy: two arrow buttons (repeating while held). Each press
// first asks the handler (the dialog's OnDeltaPos entry) with the proposed change, also at the
// end of the range; a result of 0 lets the position move (clamped to the range), any other
// result keeps it. The arrow-keys style needs a buddy, so it has no effect here.
class UpDownCtrl : public QWidget {
    Q_OBJECT
public:
    using DeltaPosHandler = std::function<int(const UpDownChange&)>;

    explicit UpDownCtrl(QWidget* parent = nullptr);

    // lower is the bottom arrow's end, upper the top arrow's; default 100 and 0.
    void SetRange(int lower, int upper);
    void SetPos(int position);
    int GetPos() const { return m_position; }
    void SetDeltaPosHandler(DeltaPosHandler handler) { m_handler = std::move(handler); }

    QToolButton* UpArrow() const { return m_up; }
    QToolButton* DownArrow() const { return m_down; }

private:
    void Press(bool up);

    QToolButton* m_up;
    QToolButton* m_down;
    int m_lower = 100;
    int m_upper = 0;
    int m_position = 0;
    DeltaPosHandler m_handler;
};

}  // namespace ui
