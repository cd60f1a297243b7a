#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ports {

struct PutOutcome {
    bool ok = false;
    std::string errorCode;
    std::string errorMessage;
};

// An S3-protocol object store. Once PutObjectAsync returns it no longer touches the caller's
// buffer; every put reports exactly one outcome, on any thread, before or after returning.
class ObjectStore {
public:
    virtual ~ObjectStore() = default;
    virtual void PutObjectAsync(const std::string& bucket, const std::string& key, std::vector<std::uint8_t> content,
                                const std::string& contentType, std::function<void(const PutOutcome&)> done) = 0;
};

}  // namespace ports
