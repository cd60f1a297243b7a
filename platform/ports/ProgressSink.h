#pragma once

namespace ports {

// Where a worker reports how far it got: the position of one progress bar.
// Safe to call from any thread and never blocks the caller: a worker's report is posted to the
// user-interface thread; a call on that thread takes effect at once. A report that arrives after
// the bar's dialog is gone is dropped. Workers share the sink (a shared pointer), so one that
// outlives the dialog may still call it.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // Positions outside the bar's range are clamped to it, as the Windows progress bar does.
    virtual void SetPos(int position) = 0;
};

}  // namespace ports
