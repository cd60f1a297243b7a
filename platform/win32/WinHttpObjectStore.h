#pragma once
#include "WinHttpTransfer.h"
#include "platform/ports/ObjectStore.h"
#include "platform/profile/Configuration.h"

namespace platform_win32 {

// The object store client over WinHTTP: S3 REST, virtual-hosted addresses, every request signed
// with AWS Signature V4 for [Storage] Region over the content's own SHA-256 (BCrypt). Region and
// time-outs ([Storage] ConnectTimeoutMs, IdleTimeoutMs, TotalTimeoutMs) are read at each put.
// The configuration outlives the client.
class WinHttpObjectStore : public ports::ObjectStore {
public:
    WinHttpObjectStore(const Configuration& configuration, ports::ObjectStoreAccount account)
        : m_configuration(configuration), m_account(std::move(account)) {}

    ports::PutOutcome Put(const std::string& bucket, const std::string& key,
                          std::span<const std::byte> content) override;
    void Abort() override { m_cancel.Cancel(); }

private:
    const Configuration& m_configuration;
    ports::ObjectStoreAccount m_account;
    HttpCancel m_cancel;
};

ports::ObjectStoreFactory WinHttpObjectStoreFactory(const Configuration& configuration);

}  // namespace platform_win32
