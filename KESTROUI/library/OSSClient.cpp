/*
 * Stores one block of bytes on the calling thread and reports the result both to the callback and
 * as the return value, so Abort can only interrupt a put from another thread.
 */
#include "OSSClient.h"

#include <span>

namespace OSS {

OSSClient::OSSClient(const ports::ObjectStoreFactory& makeStore, const std::string& endpoint,
                     const std::string& accessKeyId, const std::string& accessKeySecret)
    : m_store(makeStore({endpoint, accessKeyId, accessKeySecret})) {}

bool OSSClient::PutObject_Async(const std::string& bucket, const std::string& key, const unsigned char* data,
                                std::int32_t length, const ObjectMetadata&) {
    ports::PutOutcome outcome;
    // Checked before the cast below, which would turn -1 into an enormous size. A length of 0
    // passes even with null data and stores an empty object.
    if (length < 0 || (length > 0 && data == nullptr)) {
        outcome.error = "no content to store";
    } else {
        outcome = m_store->Put(bucket, key,
                               std::as_bytes(std::span<const unsigned char>(data, static_cast<std::size_t>(length))));
    }
    if (m_callback) {
        if (outcome.ok)
            m_callback->OnPutObjectSucceeded(bucket, key);
        else
            m_callback->OnPutObjectFailed(bucket, key, outcome.error);
    }
    return outcome.ok;
}

void OSSClient::Abort() { m_store->Abort(); }

}  // namespace OSS
