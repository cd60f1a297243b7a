#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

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
    void Stop();

    std::string m_endpointHost;
    pid_t m_pid = -1;
    int m_stdout = -1;
};
