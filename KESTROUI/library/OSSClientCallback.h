#pragma once
#include <string>

namespace OSS {

// What a client tells about its puts. Each put yields exactly one of the two, on any thread,
// before or after PutObject_Async returns. Default bodies do nothing.
class OSSClientCallback {
public:
    virtual ~OSSClientCallback() = default;
    virtual void OnPutObjectSucceeded(const std::string& /*bucket*/, const std::string& /*key*/) {}
    virtual void OnPutObjectFailed(const std::string& /*bucket*/, const std::string& /*key*/,
                                   const std::string& /*error*/) {}
};

}  // namespace OSS
