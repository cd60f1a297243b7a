#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "KESTROUI/library/OSSClient.h"
#include "platform/linux/CurlObjectStore.h"
#include "platform/profile/Configuration.h"
#include "platform/profile/PrivateProfile.h"
#include "tests/support/Fetch.h"
#include "tests/support/ObjectStoreService.h"
#include "tests/support/TempInstallation.h"

namespace {

// Counts every notification, so that "exactly one" can be seen.
class CountingCallback : public OSS::OSSClientCallback {
public:
    void OnPutObjectSucceeded(const std::string&, const std::string&) override { ++succeeded; }
    void OnPutObjectFailed(const std::string&, const std::string&, const std::string& why) override {
        ++failed;
        const std::lock_guard lock(mutex);
        error = why;
    }
    std::string Error() {
        const std::lock_guard lock(mutex);
        return error;
    }
    std::atomic<int> succeeded{0};
    std::atomic<int> failed{0};

private:
    std::mutex mutex;
    std::string error;
};

std::vector<unsigned char> RandomBytes(std::size_t size) {
    std::vector<unsigned char> bytes(size);
    std::mt19937 random(static_cast<unsigned>(size));
    for (auto& byte : bytes) byte = static_cast<unsigned char>(random());
    return bytes;
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::string Escaped(const std::string& key) {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    char* escaped = curl_easy_escape(curl.get(), key.data(), static_cast<int>(key.size()));
    std::string text = escaped;
    curl_free(escaped);
    return text;
}

// Sends the bytes as they are on one connection to 127.0.0.1:port and reads until the peer closes
// or nothing comes for 2 s.
std::string RawExchange(int port, const std::string& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
        char buffer[65536];
        for (pollfd wait{fd, POLLIN, 0}; ::poll(&wait, 1, 2000) > 0;) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return answer;
}

class ObjectStoreTest : public ::testing::Test {
protected:
    void SetStorage(const char16_t* key, const std::u16string& value) {
        ASSERT_TRUE(profile::WritePrivateProfileStringW(u"Storage", key, value, m_installation.ConfigurationFile()));
    }
    void StartStore(const std::vector<std::string>& options = {}) {
        m_store.emplace(m_installation.ConfigurationFile(), options);
        m_endpointHost = m_store->EndpointHost();
    }
    // A put through the program's client, made as an upload worker makes it.
    bool Put(CountingCallback& callback, const std::string& bucket, const std::string& key,
             const std::vector<unsigned char>& bytes, const std::string& secret) {
        OSS::OSSClient client(m_factory, "http://" + m_endpointHost, m_configuration.StorageAccessKeyId(), secret);
        client.m_callback = &callback;
        return client.PutObject_Async(bucket, key, bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                      OSS::ObjectMetadata());
    }
    bool Put(CountingCallback& callback, const std::string& bucket, const std::string& key,
             const std::vector<unsigned char>& bytes) {
        return Put(callback, bucket, key, bytes, m_configuration.StorageAccessKeySecret());
    }
    std::pair<long, std::string> FetchObject(const std::string& bucket, const std::string& key) const {
        return Fetch("http://" + bucket + "." + m_endpointHost + "/" + Escaped(key));
    }
    int Port() const { return std::stoi(m_endpointHost.substr(m_endpointHost.rfind(':') + 1)); }
    // A request signed by curl's own AWS Signature V4 with the store's secret (or none), its path
    // sent exactly as given: the status and the answer.
    std::pair<long, std::string> CurlRequest(const char* method, const std::string& url, const std::string& body,
                                             const std::vector<std::string>& headerLines, bool sign) {
        const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
        curl_slist* headers = nullptr;
        for (const auto& header : headerLines) headers = curl_slist_append(headers, header.c_str());
        const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);
        const std::string sigv4 = "aws:amz:" + m_configuration.StorageRegion() + ":s3";
        const std::string id = m_configuration.StorageAccessKeyId();
        const std::string secret = m_configuration.StorageAccessKeySecret();
        std::string answer;
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method);
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headerList.get());
        if (sign) {
            curl_easy_setopt(curl.get(), CURLOPT_AWS_SIGV4, sigv4.c_str());
            curl_easy_setopt(curl.get(), CURLOPT_USERNAME, id.c_str());
            curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, secret.c_str());
        }
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
        if (curl_easy_perform(curl.get()) != CURLE_OK) return {0, {}};
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        return {status, answer};
    }

    TempInstallation m_installation;
    Configuration m_configuration{m_installation.ConfigurationFile()};
    ports::ObjectStoreFactory m_factory = platform_linux::CurlObjectStoreFactory(m_configuration);
    std::optional<ObjectStoreService> m_store;
    std::string m_endpointHost;
};

TEST_F(ObjectStoreTest, StoredBytesComeBackFromThePublicAddress) {
    StartStore();
    const struct {
        const char* bucket;
        std::string key;
        std::size_t size;
    } cases[] = {
        {"kestro-release", "2026-12-15 21-04-33-1.mp4", 1000},
        {"kestro-thumb-release", "2026-12-15 21-04-33-1.JPG", 1},
        {"kestro-release", "剪辑 片段 (1)+x.mp4", 4096},
        {"kestro-release", "a+b (1)~!'*.mp4", 10},
        {"kestro-release", "empty.mp4", 0},
        {"kestro-release", "largest.mp4", 20480000},
    };
    for (const auto& c : cases) {
        CountingCallback callback;
        {
            const auto bytes = RandomBytes(c.size);
            EXPECT_TRUE(Put(callback, c.bucket, c.key, bytes)) << c.key << ": " << callback.Error();
        }  // the buffer is gone once the call has returned
        EXPECT_EQ(callback.succeeded, 1) << c.key;
        EXPECT_EQ(callback.failed, 0) << c.key;
        const auto [status, body] = FetchObject(c.bucket, c.key);
        EXPECT_EQ(status, 200) << c.key;
        const auto bytes = RandomBytes(c.size);
        EXPECT_TRUE(body == std::string(bytes.begin(), bytes.end())) << c.key << ": " << body.size() << " bytes came back";
    }
}

TEST_F(ObjectStoreTest, WrongSecretIsRefusedOnceAndStoresNothing) {
    StartStore();
    for (const std::size_t size : {std::size_t{10}, std::size_t{20480000}}) {
        CountingCallback callback;
        EXPECT_FALSE(Put(callback, "kestro-release", "refused.mp4", RandomBytes(size), "Not-the-secret-of-the-store-30"));
        EXPECT_EQ(callback.failed, 1);
        EXPECT_EQ(callback.succeeded, 0);
        EXPECT_EQ(callback.Error(), "403 SignatureDoesNotMatch");
        EXPECT_EQ(FetchObject("kestro-release", "refused.mp4").first, 404);
    }
}

TEST_F(ObjectStoreTest, UnknownBucketFailsOnce) {
    StartStore();
    CountingCallback callback;
    EXPECT_FALSE(Put(callback, "no-such-bucket", "a.mp4", RandomBytes(10)));
    EXPECT_EQ(callback.failed, 1);
    EXPECT_EQ(callback.succeeded, 0);
    EXPECT_EQ(callback.Error(), "404 NoSuchBucket");
}

TEST_F(ObjectStoreTest, StoreThatIsDownFailsOnce) {
    StartStore();
    m_store.reset();
    CountingCallback callback;
    EXPECT_FALSE(Put(callback, "kestro-release", "a.mp4", RandomBytes(10)));
    EXPECT_EQ(callback.failed, 1);
    EXPECT_EQ(callback.succeeded, 0);
}

TEST_F(ObjectStoreTest, StoreThatNeverAnswersTimesOutOnce) {
    SetStorage(u"IdleTimeoutMs", u"500");
    StartStore({"--delay-ms", "5000"});
    CountingCallback callback;
    EXPECT_FALSE(Put(callback, "kestro-release", "slow.mp4", RandomBytes(1000)));
    EXPECT_EQ(callback.failed, 1);
    EXPECT_EQ(callback.succeeded, 0);
    EXPECT_EQ(callback.Error(), curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
}

TEST_F(ObjectStoreTest, AbortFromAnotherThreadEndsThePutAsFailed) {
    // Only the abort can end this put as a failure: the store would take it after 20 s.
    StartStore({"--delay-ms", "20000"});
    OSS::OSSClient client(m_factory, "http://" + m_endpointHost, m_configuration.StorageAccessKeyId(),
                          m_configuration.StorageAccessKeySecret());
    CountingCallback callback;
    client.m_callback = &callback;
    std::thread closer([&client] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        client.Abort();
    });
    const auto bytes = RandomBytes(1000);
    EXPECT_FALSE(client.PutObject_Async("kestro-release", "aborted.mp4", bytes.data(), 1000, OSS::ObjectMetadata()));
    closer.join();
    EXPECT_EQ(callback.failed, 1);
    EXPECT_EQ(callback.succeeded, 0);
    EXPECT_EQ(callback.Error(), "aborted");

    // Aborted once, the client stores nothing more.
    EXPECT_FALSE(client.PutObject_Async("kestro-release", "later.mp4", bytes.data(), 1000, OSS::ObjectMetadata()));
    EXPECT_EQ(callback.failed, 2);
}

// The store itself, through curl's own signing, on requests our client never makes.
TEST_F(ObjectStoreTest, StoreRefusesWritesThatAreNotSignedOverTheirBytes) {
    StartStore();
    const std::string body = "clip";
    const std::string otherBytesHash = "x-amz-content-sha256: d9298a10d1b0735837dc4bd85dac641b0f3cef27a47e5d53a54f2f3f5b2fcffa";  // of "other"
    const struct {
        const char* what;
        bool signed_;
        std::vector<std::string> headers;
        long status;
        const char* code;
    } cases[] = {
        {"anonymous", false, {"x-amz-content-sha256: UNSIGNED-PAYLOAD"}, 403, "AccessDenied"},
        {"hash of other bytes", true, {otherBytesHash}, 400, "XAmzContentSHA256Mismatch"},
        {"no content hash", true, {}, 400, "AuthorizationHeaderMalformed"},
        {"signed but unsent header", true, {"x-amz-content-sha256: UNSIGNED-PAYLOAD", "Expect:"}, 403,
         "SignatureDoesNotMatch"},
        {"unsigned payload", true, {"x-amz-content-sha256: UNSIGNED-PAYLOAD"}, 200, ""},
    };
    for (const auto& c : cases) {
        const auto [status, answer] = CurlRequest("PUT", "http://kestro-release." + m_endpointHost + "/written.mp4", body,
                                                  c.headers, c.signed_);
        EXPECT_EQ(status, c.status) << c.what;
        if (*c.code) {
            EXPECT_NE(answer.find(std::string("<Code>") + c.code + "</Code>"), std::string::npos) << c.what;
        }
    }
}

// A client's bytes are only ever its own request: a read that carries a body is refused, and
// nothing it sends reaches the store as the head of another request.
TEST_F(ObjectStoreTest, NoRequestHiddenInAnotherEverReachesTheStore) {
    StartStore();
    const auto clip = RandomBytes(5000);
    const auto other = RandomBytes(300);
    for (const auto& [key, bytes] : {std::pair{"clip1.mp4", &clip}, std::pair{"clip2.mp4", &other}}) {
        CountingCallback callback;
        ASSERT_TRUE(Put(callback, "kestro-release", key, *bytes)) << callback.Error();
    }
    const std::string hidden[] = {
        "x-a: DELETE /kestro-release/clip1.mp4 HTTP/1.0",
        "x-a: PUT /kestro-release/clip1.mp4 HTTP/1.0",
        "x-amz-copy-source: /kestro-release/clip2.mp4\r\nx-a: PUT /kestro-release/clip1.mp4 HTTP/1.0",
        "x-a: PUT /evil-bucket HTTP/1.0",
    };
    const std::string readWithBody[] = {
        "GET /kestro-release/clip2.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 40\r\n\r\n",
        "HEAD /kestro-release/clip2.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 40\r\n\r\n",
        "GET /kestro-release/clip2.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n28\r\n",
    };
    for (const auto& first : readWithBody) {
        for (const auto& header : hidden) {
            const std::string second =
                "GET /kestro-release/clip2.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\n" + header + "\r\n\r\n";
            const std::string answer = RawExchange(Port(), first + std::string(40, 'x') + second);
            EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << first << header << "\n" << answer;
        }
        // Reads one after the other on one connection are answered in turn.
        const std::string read = "GET /kestro-release/clip2.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        const std::string answer = RawExchange(Port(), read + read);
        EXPECT_EQ(answer.find("HTTP/1.1 200"), 0u);
        EXPECT_NE(answer.find("HTTP/1.1 200", 1), std::string::npos) << answer;
    }
    const auto [status, body] = FetchObject("kestro-release", "clip1.mp4");
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(body == std::string(clip.begin(), clip.end())) << body.size() << " bytes came back";
    EXPECT_EQ(Fetch("http://127.0.0.1:" + std::to_string(Port()) + "/evil-bucket").first, 404);
}

TEST_F(ObjectStoreTest, KeysWithEmptyOrDotSegmentsAreRefusedBeforeTheStore) {
    StartStore();
    const std::string hash = "x-amz-content-sha256: 2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";
    const std::string vhost = "http://kestro-release." + m_endpointHost;
    const std::string pathStyle = "http://127.0.0.1:" + std::to_string(Port());
    const struct {
        const char* method;
        std::string url;
        long status;
    } cases[] = {
        {"PUT", vhost + "/..%2F..%2Fescaped", 400},
        {"PUT", vhost + "/../escaped", 400},
        {"PUT", vhost + "/a/../../escaped", 400},
        {"PUT", vhost + "/%2e%2E/escaped", 400},
        {"PUT", vhost + "/a//b.mp4", 400},
        {"PUT", vhost + "/./b.mp4", 400},
        {"PUT", vhost + "/folder/", 400},
        {"PUT", pathStyle + "/%2E%2E/escaped", 400},
        {"PUT", pathStyle + "/kestro-release/%2E%2E%2F..%2Fescaped", 400},
        {"PUT", pathStyle + "//kestro-release/a.mp4", 400},
        {"GET", vhost + "/..%2F..%2Fescaped", 400},
        {"PUT", vhost + "/%ZZ.mp4", 400},
        // What stays open: keys with folders, dots inside names, bucket listings.
        {"PUT", vhost + "/folder/a..b.mp4", 200},
        {"GET", vhost + "/", 200},
        {"GET", pathStyle + "/kestro-release", 200},
    };
    for (const auto& c : cases) {
        const bool write = std::string(c.method) == "PUT";
        const auto [status, answer] = CurlRequest(c.method, c.url, write ? "hello" : "", {hash}, write);
        EXPECT_EQ(status, c.status) << c.method << " " << c.url << "\n" << answer;
        if (c.status == 400) {
            EXPECT_NE(answer.find("<Code>Invalid"), std::string::npos) << c.url << "\n" << answer;
        }
    }
    EXPECT_EQ(FetchObject("kestro-release", "folder/a..b.mp4"), (std::pair<long, std::string>{200, "hello"}));
}

TEST_F(ObjectStoreTest, ABodyOverTheLimitIsRefusedFromItsDeclaredLength) {
    StartStore();
    const std::string head = "PUT /kestro-release/huge.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Authorization: AWS4-HMAC-SHA256 Credential=x\r\nContent-Length: 300000000\r\n\r\n";
    const std::string answer = RawExchange(Port(), head + std::string(1000, 'x'));
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
    EXPECT_NE(answer.find("<Code>EntityTooLarge</Code>"), std::string::npos) << answer;
}

}  // namespace
