#pragma once
#include "Window.h"
#include "platform/ports/ProgressSink.h"

namespace ui {

// The progress sink over one progress bar (see ports::ProgressSink for the contract). A report
// is posted to the bar's own thread and never waits; one that arrives after the bar is
// destroyed finds no window and is dropped.
class Win32ProgressSink : public ports::ProgressSink {
public:
    explicit Win32ProgressSink(WindowHandle bar) : m_bar(bar) {}
    void SetPos(int position) override;

private:
    const WindowHandle m_bar;
};

}  // namespace ui
