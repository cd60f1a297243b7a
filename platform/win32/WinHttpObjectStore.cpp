/*
 * Uploads one object per call to an S3 store and reports the result as an outcome with a reason.
 * Put checks the endpoint, bucket and key, hashes the content, signs the request and sends it
 * through Transfer. Host, target, date and content hash go into the signature and must match what
 * is sent. Abort, called from another thread, sets a flag that Put and Transfer both watch.
 */
#include "WinHttpObjectStore.h"

#include <chrono>
#include <charconv>

#include "Hashes.h"
#include "platform/ports/HttpExchange.h"
#include "platform/s3/S3Addressing.h"
#include "platform/s3/SignatureV4.h"

namespace platform_win32 {
namespace {

constexpr std::size_t kMaxAnswer = 64 * 1024;  // an error document; objects are never read here

ports::PutOutcome Failure(std::string why) { return {false, std::move(why)}; }

// "name:port" or "name" as name and port; false when the port is no number in 1..65535.
bool SplitHost(const std::string& host, int defaultPort, std::string& name, int& port) {
    // With no colon, substr takes the whole text as the name. "store:9000" gives "store" and 9000,
    // while "store:" and "store:90x" are refused because the number must fill the rest.
    const std::size_t colon = host.rfind(':');
    name = host.substr(0, colon);
    port = defaultPort;
    if (colon == std::string::npos) return !name.empty();
    const char* first = host.data() + colon + 1;
    const char* last = host.data() + host.size();
    const auto [end, error] = std::from_chars(first, last, port);
    return !name.empty() && error == std::errc() && end == last && port > 0 && port < 65536;
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ports::PutOutcome WinHttpObjectStore::Put(const std::string& bucket, const std::string& key,
                                          std::span<const std::byte> content) {
    // The cancel has no reset, so after Abort each later Put on this client ends here.
    if (m_cancel.Cancelled()) return Failure("aborted");
    std::string scheme, endpointHost, name;
    int port = 0;
    if (!s3::SplitEndpoint(m_account.endpoint, scheme, endpointHost))
        return Failure("the endpoint is not an address: " + m_account.endpoint);
    const bool secure = scheme == "https";
    if (!SplitHost(endpointHost, secure ? 443 : 80, name, port))
        return Failure("the endpoint is not an address: " + m_account.endpoint);
    if (!s3::IsBucketName(bucket)) return Failure("not a bucket name: " + bucket);
    if (key.empty()) return Failure("an object needs a key");

    // Signed over plain HTTP, the content's own hash keeps it from being changed on the way.
    const auto contentDigest = Sha256({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
    if (!contentDigest) return Failure("cannot hash the content");
    const std::string contentHash = s3::Hex(*contentDigest);
    // The signed host keeps the endpoint's port, while the connection takes name and port apart:
    // for bucket "b" and endpoint "store:9000" it signs "b.store:9000" and connects to "b.store"
    // on 9000.
    const std::string host = bucket + "." + endpointHost;
    // One time serves both the header and the signature; reading the clock twice could make them
    // differ.
    const std::string amzDate = s3::AmzDate(Now());
    const std::string target = "/" + s3::EncodeKey(key);
    const s3::SigningRequest signing{"PUT",
                                     target,
                                     "",
                                     {{"host", host}, {"x-amz-content-sha256", contentHash}, {"x-amz-date", amzDate}},
                                     contentHash};
    const auto authorization = s3::Authorization(
        signing, {m_account.accessKeyId, m_account.accessKeySecret, m_configuration.StorageRegion(), "s3"}, amzDate,
        BcryptHashes());
    if (!authorization) return Failure("cannot sign the request");

    const HttpRequest request{
        L"PUT",
        secure,
        bucket + "." + name,
        port,
        target,
        {"x-amz-content-sha256: " + contentHash, "x-amz-date: " + amzDate, "Authorization: " + *authorization},
        content};
    const HttpLimits limits{LimitOf(m_configuration.StorageConnectTimeoutMs(), 60000),
                            LimitOf(m_configuration.StorageIdleTimeoutMs(), 30000),
                            LimitOf(m_configuration.StorageTotalTimeoutMs(), 300000)};
    try {
        const HttpAnswer answer = Transfer(request, limits, kMaxAnswer, &m_cancel);
        if (answer.status < 200 || answer.status > 299) return Failure(s3::DescribeRefusal(answer.status, answer.body));
        return {true, {}};
    } catch (const ports::HttpTransportError& error) {
        // After a cancel, whatever error ended the transfer is reported as "aborted", the same
        // word as the check at the top gives.
        return Failure(m_cancel.Cancelled() ? "aborted" : error.what());
    }
}

ports::ObjectStoreFactory WinHttpObjectStoreFactory(const Configuration& configuration) {
    // The factory and its clients hold the configuration by reference, so it must outlive them
    // all.
    return [&configuration](const ports::ObjectStoreAccount& account) -> std::unique_ptr<ports::ObjectStore> {
        return std::make_unique<WinHttpObjectStore>(configuration, account);
    };
}

}  // namespace platform_win32
