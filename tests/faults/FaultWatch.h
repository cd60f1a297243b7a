#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

// Runs one faulty operation and ends the whole test process when it has not returned within
// the bound: a fault that hangs the program is the failure, and waiting for it would hang the
// suite too. The bound is many times the short time-outs the fault tests configure.
inline void MustReturn(const std::function<void()>& operation, std::chrono::seconds bound = std::chrono::seconds(30)) {
    std::packaged_task<void()> task(operation);
    auto done = task.get_future();
    std::thread worker(std::move(task));
    if (done.wait_for(bound) != std::future_status::ready) {
        ADD_FAILURE() << "the operation hung for " << bound.count() << " s";
        std::_Exit(1);
    }
    worker.join();
    done.get();
}
