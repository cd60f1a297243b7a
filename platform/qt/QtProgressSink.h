#pragma once
#include <QPointer>
#include <QProgressBar>

#include "platform/ports/ProgressSink.h"

namespace ui {

// The progress sink over one progress bar (see ports::ProgressSink for the contract). Made on
// the user-interface thread; the bar is only ever touched there, and a report that arrives
// after the bar is destroyed is dropped.
class QtProgressSink : public ports::ProgressSink {
public:
    explicit QtProgressSink(QProgressBar* bar);
    void SetPos(int position) override;

private:
    const QPointer<QProgressBar> m_bar;
};

}  // namespace ui
