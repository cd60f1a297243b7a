#pragma once
#include <functional>
#include <memory>

#include "platform/ports/Sound.h"

class QSoundEffect;

namespace ui {

// Wave sounds over Qt Multimedia's sound effect. GUI thread only. Loading and playing run in
// the background; PlayAsync returns at once and a new sound cuts off the previous one.
class QtSound : public ports::Sound {
public:
    using DefaultSound = std::function<void()>;

    // defaultSound plays when a file is missing; the system's beep unless given.
    explicit QtSound(DefaultSound defaultSound = {});
    ~QtSound() override;

    void PlayAsync(const std::filesystem::path& waveFile) override;

private:
    DefaultSound m_defaultSound;
    std::unique_ptr<QSoundEffect> m_effect;
};

}  // namespace ui
