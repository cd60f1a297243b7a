/*
 * Holds one count of seconds that changes only through Advance and Set, so the code under test
 * sees time stand still between steps.
 */
#pragma once
#include "platform/ports/Clock.h"

// A clock the test moves by hand.
class FakeClock : public ports::Clock {
public:
    explicit FakeClock(std::int64_t start = 1'700'000'000) : m_now(start) {}
    std::int64_t NowSeconds() const override { return m_now; }
    void Advance(std::int64_t seconds) { m_now += seconds; }
    void Set(std::int64_t seconds) { m_now = seconds; }

private:
    std::int64_t m_now;
};
