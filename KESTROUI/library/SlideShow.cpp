/*
 * Steps through numbered pictures with two timers that take turns: the show's timer counts up to
 * the last picture, then the pause's timer delivers that picture and starts the show's again.
 */
#include "SlideShow.h"

#include <string>

namespace library {
namespace {

constexpr std::int64_t kPictureMs = 400;
constexpr std::int64_t kPauseMs = 800;
constexpr int kCycle = 31;

}  // namespace

void SlideShow::Start(std::filesystem::path frameFolder) {
    Stop();
    m_folder = std::move(frameFolder);
    // m_counter refers to a counter owned by the caller, which may still hold a number from an
    // earlier show.
    m_counter = 0;
    m_timers.SetTimer(TIMER_SLIDE_SHOW, kPictureMs);
}

void SlideShow::Stop() {
    m_timers.KillTimer(TIMER_SLIDE_SHOW);
    m_timers.KillTimer(TIMER_SLIDE_PAUSE);
}

std::optional<std::filesystem::path> SlideShow::OnTimer(int id) {
    if (id == TIMER_SLIDE_PAUSE) {
        m_timers.KillTimer(TIMER_SLIDE_PAUSE);
        m_timers.SetTimer(TIMER_SLIDE_SHOW, kPictureMs);
        return m_pausedPicture;
    }
    if (id != TIMER_SLIDE_SHOW) return std::nullopt;
    std::filesystem::path picture = m_folder / (std::to_string(m_counter) + ".JPG");
    ++m_counter;
    // The tick for "30.JPG" raises the counter to 31 and holds that picture back, so picture 29
    // stays for 400 + 800 = 1200 ms.
    if (m_counter >= kCycle) {
        m_counter = 0;
        m_timers.KillTimer(TIMER_SLIDE_SHOW);
        m_timers.SetTimer(TIMER_SLIDE_PAUSE, kPauseMs);
        m_pausedPicture = std::move(picture);
        return std::nullopt;
    }
    return picture;
}

}  // namespace library
