#pragma once
#include <cstdint>

namespace ports {

// Window timers of one owner, by id. Ticks come back to the owner, which forwards the id to
// the logic. Called on the owner's thread only.
// SetTimer on a running id replaces it; a period below 10 ms becomes 10 ms; a negative
// period becomes the largest one, 2^31-1 ms.
class TimerHost {
public:
    virtual ~TimerHost() = default;
    virtual void SetTimer(int id, std::int64_t periodMs) = 0;
    virtual void KillTimer(int id) = 0;
};

}  // namespace ports
