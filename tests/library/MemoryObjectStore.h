/*
 * Keeps objects in a map and lets a test hold or fail puts bucket by bucket. Clients made by
 * Factory work on the one MemoryObjectStore by reference, so it must outlive the factory and its
 * clients. One mutex guards everything, and one condition variable wakes held puts after Release
 * or Abort.
 */
#pragma once
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ports/ObjectStore.h"

// Objects in memory, for the cases that need a put to wait or fail on cue: a put of a held
// bucket waits until Release (or its client's abort); a put of a failing bucket fails.
class MemoryObjectStore {
public:
    using Key = std::pair<std::string, std::string>;

    ports::ObjectStoreFactory Factory() {
        return [this](const ports::ObjectStoreAccount&) { return std::make_unique<Client>(*this); };
    }
    void Hold(const std::string& bucket) {
        std::lock_guard lock(m_mutex);
        m_held.insert(bucket);
    }
    void Release(const std::string& bucket) {
        {
            std::lock_guard lock(m_mutex);
            m_held.erase(bucket);
        }
        // Puts of different buckets wait on the same variable, so all are woken and each checks
        // its own bucket again.
        m_changed.notify_all();
    }
    void Fail(const std::string& bucket) {
        std::lock_guard lock(m_mutex);
        m_failing.insert(bucket);
    }
    void Heal(const std::string& bucket) {
        std::lock_guard lock(m_mutex);
        m_failing.erase(bucket);
    }
    // Puts waiting in a held bucket.
    int Waiting() const {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    std::map<Key, std::vector<std::byte>> Objects() const {
        std::lock_guard lock(m_mutex);
        return m_objects;
    }

private:
    class Client : public ports::ObjectStore {
    public:
        explicit Client(MemoryObjectStore& store) : m_store(store) {}
        ports::PutOutcome Put(const std::string& bucket, const std::string& key,
                              std::span<const std::byte> content) override {
            std::unique_lock lock(m_store.m_mutex);
            // When nothing holds the put, wait returns without giving up the lock, so the count
            // goes up and down unseen. Waiting() therefore counts only puts that really blocked.
            ++m_store.m_waiting;
            m_store.m_changed.wait(lock, [&] { return m_aborted || m_store.m_held.count(bucket) == 0; });
            --m_store.m_waiting;
            // Tested after the wait, so a Fail called while the put was held still decides its
            // outcome; an abort takes precedence over it.
            if (m_aborted) return {false, "aborted"};
            if (m_store.m_failing.count(bucket)) return {false, "AccessDenied"};
            // Copies the bytes and replaces an object already under this key.
            m_store.m_objects[{bucket, key}].assign(content.begin(), content.end());
            return {true, {}};
        }
        void Abort() override {
            {
                std::lock_guard lock(m_store.m_mutex);
                m_aborted = true;
            }
            m_store.m_changed.notify_all();
        }

    private:
        MemoryObjectStore& m_store;
        // Guarded by the store's mutex and never set back, so later puts of this client fail too.
        bool m_aborted = false;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<std::string> m_held;
    std::set<std::string> m_failing;
    std::map<Key, std::vector<std::byte>> m_objects;
    int m_waiting = 0;
};
