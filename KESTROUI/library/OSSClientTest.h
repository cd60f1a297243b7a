#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "OSSClientCallback.h"

// The upload's notification: it sets the put-succeeded or put-failed flag of the upload it was
// made for. The flags are shared, so a notification that comes late still finds them alive; an
// upload that keeps its flags in one object hands in aliasing pointers into it.
class OSSClientTest : public OSS::OSSClientCallback {
public:
    OSSClientTest(std::shared_ptr<std::atomic<bool>> putSucceeded, std::shared_ptr<std::atomic<bool>> putFailed)
        : m_putSucceeded(std::move(putSucceeded)), m_putFailed(std::move(putFailed)) {}

    void OnPutObjectSucceeded(const std::string&, const std::string&) override { *m_putSucceeded = true; }
    void OnPutObjectFailed(const std::string&, const std::string&, const std::string&) override { *m_putFailed = true; }

private:
    std::shared_ptr<std::atomic<bool>> m_putSucceeded;
    std::shared_ptr<std::atomic<bool>> m_putFailed;
};
