#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace ports {

struct PutOutcome {
    bool ok = false;
    std::string error;  // why it failed: the store's error code, or the transport's text; empty on success
};

// Who talks to the store: the endpoint ("http://" and the host, with its port, of the store's
// regional endpoint) and the access key the requests are signed with.
struct ObjectStoreAccount {
    std::string endpoint;
    std::string accessKeyId;
    std::string accessKeySecret;
};

// A client of an S3-protocol object store. One put at a time; Abort may come from any thread.
class ObjectStore {
public:
    virtual ~ObjectStore() = default;
    // Stores content under key in bucket, at http://<bucket>.<endpoint host>/<key>, on the calling
    // thread. Returns when the put has ended: ok only for a 2xx answer; a refused connection, a
    // time-out, any other answer or an abort is a failure. content is not touched after return.
    virtual PutOutcome Put(const std::string& bucket, const std::string& key, std::span<const std::byte> content) = 0;
    // Ends a running put as failed and fails every later put at once. Any thread, any time,
    // more than once; never waits for the put.
    virtual void Abort() = 0;
};

// Made by the composition root: every upload worker makes its own client with it, on its own
// thread. Safe to call from several threads.
using ObjectStoreFactory = std::function<std::unique_ptr<ObjectStore>(const ObjectStoreAccount&)>;

}  // namespace ports
