#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ObjectMetadata.h"
#include "OSSClientCallback.h"
#include "platform/ports/ObjectStore.h"

namespace OSS {

// The object-storage client an upload worker makes for itself, over a store client of its own.
class OSSClient {
public:
    // endpoint is "http://" and the host of the store's regional endpoint.
    OSSClient(const ports::ObjectStoreFactory& makeStore, const std::string& endpoint, const std::string& accessKeyId,
              const std::string& accessKeySecret);

    // Set right after construction, before the first put; not owned.
    OSSClientCallback* m_callback = nullptr;

    // Stores length bytes from data under key in bucket and notifies m_callback exactly once
    // (a negative length, or no data for a positive one, fails). Runs on the calling thread
    // and returns when the put has ended; data and metadata are not touched after return.
    // True when the put succeeded.
    bool PutObject_Async(const std::string& bucket, const std::string& key, const unsigned char* data,
                         std::int32_t length, const ObjectMetadata& metadata);

    // Any thread, any time: the running put ends and fails, and so does every later one.
    void Abort();

private:
    std::unique_ptr<ports::ObjectStore> m_store;
};

}  // namespace OSS
