#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PipedChild.h"

// The object store (outside/objectstore) running for one test on 127.0.0.1 and a free port,
// with the access key, secret and region of the configuration file given, and its two buckets.
// Its objects live in a folder of its own, removed when it stops. Stopped (SIGTERM, then
// waited for) on destruction.
class ObjectStoreService {
public:
    explicit ObjectStoreService(const std::filesystem::path& configuration,
                                const std::vector<std::string>& extraOptions = {});
    ~ObjectStoreService();
    ObjectStoreService(const ObjectStoreService&) = delete;
    ObjectStoreService& operator=(const ObjectStoreService&) = delete;

    // "s3.localhost:<port>", the endpoint host; buckets are at <bucket>.<endpoint host>.
    const std::string& EndpointHost() const { return m_endpointHost; }

private:
    std::unique_ptr<PipedChild> m_store;
    std::string m_endpointHost;
};
