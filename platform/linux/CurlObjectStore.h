#pragma once
#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/ports/ObjectStore.h"
#include "platform/profile/Configuration.h"

namespace platform_linux {

// The object store client over libcurl: S3 REST, virtual-hosted addresses, every request signed
// with AWS Signature V4 for [Storage] Region. Region and time-outs ([Storage] ConnectTimeoutMs,
// IdleTimeoutMs) are read at each put. The configuration outlives the client. Made through
// CurlObjectStoreFactory, which sets up curl's global state.
class CurlObjectStore : public ports::ObjectStore {
public:
    CurlObjectStore(const Configuration& configuration, ports::ObjectStoreAccount account);
    ~CurlObjectStore() override;
    CurlObjectStore(const CurlObjectStore&) = delete;
    CurlObjectStore& operator=(const CurlObjectStore&) = delete;

    ports::PutOutcome Put(const std::string& bucket, const std::string& key,
                          std::span<const std::byte> content) override;
    void Abort() override;

private:
    struct TransferEnd;
    // The easy handle's transfer, driven through a multi handle that Abort can wake.
    TransferEnd Run(void* easy, std::chrono::milliseconds idleLimit);

    const Configuration& m_configuration;
    ports::ObjectStoreAccount m_account;
    std::atomic<bool> m_aborted{false};
    std::mutex m_running;  // guards m_multi for Abort's wake-up
    void* m_multi = nullptr;
};

// The factory the composition root makes, on its own thread before any worker exists, and hands
// to the upload workers.
ports::ObjectStoreFactory CurlObjectStoreFactory(const Configuration& configuration);

}  // namespace platform_linux
