/*
 * Posts each position to the progress bar; a null handle posts nothing.
 */
#include "Win32ProgressSink.h"

#include "Win32.h"

namespace ui {

void Win32ProgressSink::SetPos(int position) {
    if (m_bar) PostMessageW(m_bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

}  // namespace ui
