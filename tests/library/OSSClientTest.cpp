/*
 * Checks what OSS::OSSClient returns from a put, which flag its callback sets and what reaches the
 * store. The factory in MakeClient gives each ScriptedStore the fixture's current answer and notes
 * the account and the store, so a test sets answer before it makes a client and looks at
 * stores.back() afterwards.
 */
#include "KESTROUI/library/OSSClientTest.h"

#include <gtest/gtest.h>

#include <vector>

#include "KESTROUI/library/OSSClient.h"

namespace {

// A store that answers as told and remembers what it was given.
class ScriptedStore : public ports::ObjectStore {
public:
    ports::PutOutcome Put(const std::string& bucket, const std::string& key,
                          std::span<const std::byte> content) override {
        puts.push_back({bucket, key, content.size()});
        return answer;
    }
    void Abort() override { ++aborts; }

    struct Given {
        std::string bucket, key;
        std::size_t size;
    };
    ports::PutOutcome answer{true, {}};
    std::vector<Given> puts;
    int aborts = 0;
};

// Both start as false, so a flag that nobody set can be told from one that was; each case takes a
// fresh pair.
struct Flags {
    std::shared_ptr<std::atomic<bool>> succeeded = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> failed = std::make_shared<std::atomic<bool>>(false);
};

class ClientOverScriptedStore : public ::testing::Test {
protected:
    OSS::OSSClient MakeClient() {
        return OSS::OSSClient(
            [this](const ports::ObjectStoreAccount& account) {
                accounts.push_back(account);
                auto store = std::make_unique<ScriptedStore>();
                // Copied when the store is made; changing answer later does not reach stores that
                // already exist.
                store->answer = answer;
                // Ownership goes out with the returned pointer, so this raw one is good only while
                // that owner lives. The tests read it while their client is still in scope.
                stores.push_back(store.get());
                return store;
            },
            "http://s3.example", "ID", "SECRET");
    }

    ports::PutOutcome answer{true, {}};
    std::vector<ports::ObjectStoreAccount> accounts;
    std::vector<ScriptedStore*> stores;
};

TEST_F(ClientOverScriptedStore, EachPutSetsExactlyTheFlagOfItsOutcome) {
    const unsigned char bytes[] = {1, 2, 3};
    // stored says whether the put reaches the store at all, succeeded what it returns and which
    // flag it sets. The 403 case is stored but not succeeded, as the store itself refuses it.
    // Length 0 with a null pointer is a valid empty object, while length -1, or null with length
    // 3, fails in the client although the store would have said yes.
    const struct {
        ports::PutOutcome answer;
        const unsigned char* data;
        std::int32_t length;
        bool stored, succeeded;
    } cases[] = {
        {{true, {}}, bytes, 3, true, true},
        {{false, "403 SignatureDoesNotMatch"}, bytes, 3, true, false},
        {{true, {}}, nullptr, 0, true, true},
        {{true, {}}, bytes, -1, false, false},
        {{true, {}}, nullptr, 3, false, false},
    };
    for (const auto& c : cases) {
        answer = c.answer;
        Flags flags;
        OSSClientTest callback(flags.succeeded, flags.failed);
        OSS::OSSClient client = MakeClient();
        client.m_callback = &callback;
        const OSS::ObjectMetadata metadata;
        EXPECT_EQ(client.PutObject_Async("kestro-release", "a.mp4", c.data, c.length, metadata), c.succeeded);
        EXPECT_EQ(*flags.succeeded, c.succeeded) << c.length;
        // Compared with the opposite of succeeded, so a put that sets both flags or neither fails
        // the case.
        EXPECT_EQ(*flags.failed, !c.succeeded) << c.length;
        // ASSERT, because the size check below indexes puts[0].
        ASSERT_EQ(stores.back()->puts.size(), c.stored ? 1u : 0u);
        if (c.stored) {
            EXPECT_EQ(stores.back()->puts[0].size, static_cast<std::size_t>(c.length));
        }
    }
    EXPECT_EQ(accounts.back().endpoint, "http://s3.example");
    EXPECT_EQ(accounts.back().accessKeyId, "ID");
    EXPECT_EQ(accounts.back().accessKeySecret, "SECRET");
}

TEST_F(ClientOverScriptedStore, AbortReachesTheStore) {
    OSS::OSSClient client = MakeClient();
    client.Abort();
    EXPECT_EQ(stores.back()->aborts, 1);
}

TEST_F(ClientOverScriptedStore, APutWithoutCallbackStillStores) {
    OSS::OSSClient client = MakeClient();
    const unsigned char byte = 7;
    EXPECT_TRUE(client.PutObject_Async("kestro-thumb-release", "a.JPG", &byte, 1, OSS::ObjectMetadata()));
    EXPECT_EQ(stores.back()->puts.size(), 1u);
}

}  // namespace
