#pragma once
#include <filesystem>
#include <optional>

#include "platform/ports/TimerHost.h"

namespace library {

inline constexpr int TIMER_SLIDE_SHOW = 3;
// The pause before the thirtieth picture, kept by a timer so that the dialog's thread goes on
// serving its messages and the other timers meanwhile.
inline constexpr int TIMER_SLIDE_PAUSE = 7;

// The slide show of one clip's frame pictures: one try every 400 ms at pictures 0 (never made,
// so the previous picture stays) to 30, an 800 ms pause before picture 30, then again from 0.
// The frame counter outlives the dialog.
class SlideShow {
public:
    SlideShow(ports::TimerHost& timers, int& frameCounter) : m_timers(timers), m_counter(frameCounter) {}

    // Restarts at picture 0 with the frame folder given.
    void Start(std::filesystem::path frameFolder);
    void Stop();
    // A tick of either timer: the picture to draw now, if any.
    std::optional<std::filesystem::path> OnTimer(int id);

private:
    ports::TimerHost& m_timers;
    int& m_counter;
    std::filesystem::path m_folder;
    std::filesystem::path m_pausedPicture;
};

}  // namespace library
