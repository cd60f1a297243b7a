#include <curl/curl.h>
#include <gtest/gtest.h>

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
        const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
        curl_slist* headers = nullptr;
        for (const auto& header : c.headers) headers = curl_slist_append(headers, header.c_str());
        const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);
        const std::string url = "http://kestro-release." + m_endpointHost + "/written.mp4";
        const std::string sigv4 = "aws:amz:" + m_configuration.StorageRegion() + ":s3";
        const std::string id = m_configuration.StorageAccessKeyId();
        const std::string secret = m_configuration.StorageAccessKeySecret();
        std::string answer;
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "PUT");
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headerList.get());
        if (c.signed_) {
            curl_easy_setopt(curl.get(), CURLOPT_AWS_SIGV4, sigv4.c_str());
            curl_easy_setopt(curl.get(), CURLOPT_USERNAME, id.c_str());
            curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, secret.c_str());
        }
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
        ASSERT_EQ(curl_easy_perform(curl.get()), CURLE_OK) << c.what;
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        EXPECT_EQ(status, c.status) << c.what;
        if (*c.code) {
            EXPECT_NE(answer.find(std::string("<Code>") + c.code + "</Code>"), std::string::npos) << c.what;
        }
    }
}

}  // namespace
