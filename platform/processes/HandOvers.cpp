/*
 * Runs each hand-over on a detached thread and counts the unfinished ones; the destructor blocks
 * until that count is zero.
 */
#include "HandOvers.h"

#include <system_error>
#include <thread>

namespace processes {

HandOvers::~HandOvers() {
    std::unique_lock lock(m_pending->mutex);
    m_pending->done.wait(lock, [&] { return m_pending->count == 0; });
}

bool HandOvers::Start(std::function<void()> handOver, std::function<void()> afterwards) {
    // The thread keeps its own reference, because the owner may be destroyed as soon as the count
    // reaches zero, before notify_all has run.
    auto pending = m_pending;
    {
        std::lock_guard lock(pending->mutex);
        ++pending->count;
    }
    const auto finished = [pending] {
        {
            std::lock_guard lock(pending->mutex);
            --pending->count;
        }
        pending->done.notify_all();
    };
    try {
        std::thread([handOver = std::move(handOver), afterwards = std::move(afterwards), finished] {
            handOver();
            finished();
            if (afterwards) afterwards();
        }).detach();
    } catch (const std::system_error&) {
        finished();
        return false;
    }
    return true;
}

}  // namespace processes
