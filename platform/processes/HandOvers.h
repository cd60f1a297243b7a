#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace processes {

// Hand-overs of batches to job runners, each on a thread of its own (a runner's start takes a
// while on a busy machine, and the caller is the window's thread). The owner waits for every
// one of them when it goes, so a batch reaches its runner also when the program ends right
// after handing it over.
class HandOvers {
public:
    HandOvers() = default;
    ~HandOvers();
    HandOvers(const HandOvers&) = delete;
    HandOvers& operator=(const HandOvers&) = delete;

    // Runs `handOver` on a thread of its own, then `afterwards` on it without being waited for.
    // False when no thread could be started: nothing has run.
    bool Start(std::function<void()> handOver, std::function<void()> afterwards = {});

private:
    struct Pending {
        std::mutex mutex;
        std::condition_variable done;
        int count = 0;
    };
    std::shared_ptr<Pending> m_pending = std::make_shared<Pending>();
};

}  // namespace processes
