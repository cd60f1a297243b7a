/*
 * Maps an owner's timer numbers onto system timers without a window. SetTimer records the system's
 * number in the host and in a per-thread table; Tick looks it up there and calls the host's
 * handler with the owner's number. Both records must change together, since the table holds plain
 * pointers to hosts.
 */
#include "Win32TimerHost.h"

#include "Win32.h"

namespace ui {

// Which host and timer a system timer is; a tick of one that is gone is dropped.
class TimerAccess {
public:
    struct Owner {
        Win32TimerHost* host;
        int id;
    };
    static std::map<UINT_PTR, Owner>& Owners() {
        thread_local std::map<UINT_PTR, Owner> owners;
        return owners;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR systemId, DWORD) {
        const auto it = Owners().find(systemId);
        if (it == Owners().end()) return;
        // A copy, because the handler may kill this very timer and so erase the entry.
        const Owner owner = it->second;
        owner.host->m_onTick(owner.id);
    }
};

// A scale outside (0, 1] falls back to 1: 0.5 is kept, while 0 and 2 become 1.
Win32TimerHost::Win32TimerHost(TickHandler onTick, double periodScale)
    : m_onTick(std::move(onTick)), m_periodScale(periodScale > 0.0 && periodScale <= 1.0 ? periodScale : 1.0) {}

Win32TimerHost::~Win32TimerHost() {
    for (const auto& [id, systemId] : m_systemIds) {
        ::KillTimer(nullptr, systemId);
        // A tick already on its way now finds no entry and never reaches the destroyed host.
        TimerAccess::Owners().erase(systemId);
    }
}

void Win32TimerHost::SetTimer(int id, std::int64_t periodMs) {
    const auto period = static_cast<UINT>(ScaledTimerPeriod(periodMs, m_periodScale));
    const auto existing = m_systemIds.find(id);
    // Setting a running timer again restarts it with the new period, under the same number.
    const UINT_PTR systemId =
        ::SetTimer(nullptr, existing == m_systemIds.end() ? 0 : existing->second, period, &TimerAccess::Tick);
    // On failure the earlier records stay as they were.
    if (!systemId) return;
    m_systemIds[id] = systemId;
    m_periods[id] = EffectiveTimerPeriod(periodMs);
    TimerAccess::Owners()[systemId] = {this, id};
}

void Win32TimerHost::KillTimer(int id) {
    const auto it = m_systemIds.find(id);
    if (it == m_systemIds.end()) return;
    ::KillTimer(nullptr, it->second);
    TimerAccess::Owners().erase(it->second);
    m_systemIds.erase(it);
    m_periods.erase(id);
}

std::int64_t Win32TimerHost::PeriodOf(int id) const {
    const auto it = m_periods.find(id);
    return it == m_periods.end() ? -1 : it->second;
}

}  // namespace ui
