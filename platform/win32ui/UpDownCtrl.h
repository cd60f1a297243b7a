#pragma once
#include <functional>

#include "Window.h"

namespace ui {

// What an up-down control's position-changing notification carries: the position before the
// change and the proposed change. With the default range (100 at the bottom, 0 at the top) the
// up arrow proposes -1 and the down arrow +1.
struct UpDownChange {
    int position = 0;
    int delta = 0;
};

// The system's up-down control without a buddy. Each press first asks its dialog's OnDeltaPos
// entry with the proposed change; a result of 0 lets the position move (within the range), any
// other keeps it.
class UpDownCtrl : public Window {
public:
    explicit UpDownCtrl(Window* parent = nullptr);

    // lower is the bottom arrow's end, upper the top arrow's; default 100 and 0.
    void SetRange(int lower, int upper);
    void SetPos(int position);
    int GetPos() const;
};

}  // namespace ui
