/*
 * Runs the program's client against a started store and checks a put from both ends: what the
 * callback was told and what the public address returns. The failure tests cover a wrong secret,
 * an unknown bucket, a stopped store, a silent store and an abort. Each expects false from the put
 * and one failure notification for it, never a success as well.
 */
#include <chrono>
#include <thread>

#ifndef _WIN32
#include <curl/curl.h>
#endif

#include "ObjectStoreFixture.h"

namespace {

using ObjectStoreTest = ObjectStoreFixture;

TEST_F(ObjectStoreTest, StoredBytesComeBackFromThePublicAddress) {
    StartStore();
    // The keys hold spaces, '+', brackets and non-ASCII letters, which have to be escaped alike in
    // the signed put and in the public address. The sizes reach from an empty object to 20480000
    // bytes.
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
        // RandomBytes depends only on the size, so this rebuilds the content of the buffer that is
        // already gone.
        const auto bytes = RandomBytes(c.size);
        EXPECT_TRUE(body == std::string(bytes.begin(), bytes.end())) << c.key << ": " << body.size() << " bytes came back";
    }
}

TEST_F(ObjectStoreTest, WrongSecretIsRefusedOnceAndStoresNothing) {
    StartStore();
    // With 20480000 bytes the refusal may come while the body is still being sent. The client has
    // to report the store's own answer there too, not a broken connection.
    for (const std::size_t size : {std::size_t{10}, std::size_t{20480000}}) {
        CountingCallback callback;
        EXPECT_FALSE(Put(callback, "kestro-release", "refused.mp4", RandomBytes(size), "Not-the-secret-of-the-store-30"));
        EXPECT_EQ(callback.failed, 1);
        EXPECT_EQ(callback.succeeded, 0);
        EXPECT_EQ(callback.Error(), "403 SignatureDoesNotMatch");
        // The key is the same in both rounds, so a 404 here also means that the round before left
        // nothing behind.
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
    // Started and then stopped, so that the put goes to an address that did belong to a store;
    // m_endpointHost still holds it.
    m_store.reset();
    CountingCallback callback;
    EXPECT_FALSE(Put(callback, "kestro-release", "a.mp4", RandomBytes(10)));
    EXPECT_EQ(callback.failed, 1);
    EXPECT_EQ(callback.succeeded, 0);
}

TEST_F(ObjectStoreTest, StoreThatNeverAnswersTimesOutOnce) {
    // The client waits 500 ms and the store answers after 5000 ms, so the timeout comes long
    // before any answer could.
    SetStorage(u"IdleTimeoutMs", u"500");
    StartStore({"--delay-ms", "5000"});
    CountingCallback callback;
    EXPECT_FALSE(Put(callback, "kestro-release", "slow.mp4", RandomBytes(1000)));
    EXPECT_EQ(callback.failed, 1);
    EXPECT_EQ(callback.succeeded, 0);
    // The transport's own words: curl's, or WinHTTP's number (Winsock's under wine).
#ifdef _WIN32
    EXPECT_TRUE(callback.Error().ends_with("(12002)") || callback.Error().ends_with("(10060)")) << callback.Error();
#else
    EXPECT_EQ(callback.Error(), curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
#endif
}

TEST_F(ObjectStoreTest, AbortFromAnotherThreadEndsThePutAsFailed) {
    // Only the abort can end this put as a failure: the store would take it after 20 s.
    StartStore({"--delay-ms", "20000"});
    OSS::OSSClient client(m_factory, "http://" + m_endpointHost, m_configuration.StorageAccessKeyId(),
                          m_configuration.StorageAccessKeySecret());
    CountingCallback callback;
    client.m_callback = &callback;
    // The 300 ms give the put time to reach the store and wait there. Should the abort come first,
    // the put still fails, as the second put below shows.
    std::thread closer([&client] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        client.Abort();
    });
    const auto bytes = RandomBytes(1000);
    // EXPECT and not ASSERT, because the test must reach the join: destroying a thread that was
    // not joined ends the program.
    EXPECT_FALSE(client.PutObject_Async("kestro-release", "aborted.mp4", bytes.data(), 1000, OSS::ObjectMetadata()));
    closer.join();
    EXPECT_EQ(callback.failed, 1);
    EXPECT_EQ(callback.succeeded, 0);
    EXPECT_EQ(callback.Error(), "aborted");

    // Aborted once, the client stores nothing more.
    EXPECT_FALSE(client.PutObject_Async("kestro-release", "later.mp4", bytes.data(), 1000, OSS::ObjectMetadata()));
    // Up from 1 to 2: the put turned away after the abort is reported to the callback as well,
    // once.
    EXPECT_EQ(callback.failed, 2);
}

}  // namespace
