/*
 * Starts a real object store, puts objects into it through OSS::OSSClient and fetches them back
 * over plain HTTP. StartStore has to run first, since Put, FetchObject and Port all work from the
 * m_endpointHost it sets. CountingCallback then shows how often a put reported and with what
 * error.
 */
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "KESTROUI/library/OSSClient.h"
#include "platform/profile/Configuration.h"
#include "platform/profile/PrivateProfile.h"
#include "tests/support/Fetch.h"
#include "tests/support/LocalPlatform.h"
#include "tests/support/ObjectStoreService.h"
#include "tests/support/TempInstallation.h"

// Counts every notification, so that "exactly one" can be seen.
class CountingCallback : public OSS::OSSClientCallback {
public:
    void OnPutObjectSucceeded(const std::string&, const std::string&) override { ++succeeded; }
    void OnPutObjectFailed(const std::string&, const std::string&, const std::string& why) override {
        ++failed;
        // The counters are atomic and the text has its own lock, so a notification may come from
        // another thread than the one reading.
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

// Seeded with the size, so the same size gives the same bytes in every run. A test can rebuild its
// expected content from the size alone, and needs two sizes to get two different contents.
inline std::vector<unsigned char> RandomBytes(std::size_t size) {
    std::vector<unsigned char> bytes(size);
    std::mt19937 random(static_cast<unsigned>(size));
    for (auto& byte : bytes) byte = static_cast<unsigned char>(random());
    return bytes;
}

// A key as a public address carries it: every byte but the unreserved ones as %XX.
inline std::string Escaped(const std::string& key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    // Taken as unsigned so that bytes above 0x7F index kHex correctly: 0xE5 gives 14 and 5, hence
    // %E5. A '+' (0x2B) becomes %2B, and a '/' becomes %2F like any other reserved byte.
    for (const unsigned char c : key) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0xF];
        }
    }
    return escaped;
}

// The object store started for a test, and the program's client of the platform it runs on.
class ObjectStoreFixture : public ::testing::Test {
protected:
    // Writes into the same file that m_configuration and StartStore are given.
    void SetStorage(const char16_t* key, const std::u16string& value) {
        ASSERT_TRUE(profile::WritePrivateProfileStringW(u"Storage", key, value, m_installation.ConfigurationFile()));
    }
    void StartStore(const std::vector<std::string>& options = {}) {
        m_store.emplace(m_installation.ConfigurationFile(), options);
        // A copy, so the address remains usable after a test has stopped the store with
        // m_store.reset().
        m_endpointHost = m_store->EndpointHost();
    }
    // A put through the program's client, made as an upload worker makes it.
    bool Put(CountingCallback& callback, const std::string& bucket, const std::string& key,
             const std::vector<unsigned char>& bytes, const std::string& secret) {
        // The secret is a parameter so that a test can sign with a wrong one; the overload below
        // takes the configured one.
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
        // The bucket goes in front of the host, so "a.mp4" in "kestro-release" is read from
        // kestro-release.<host>/a.mp4.
        return Fetch("http://" + bucket + "." + m_endpointHost + "/" + Escaped(key));
    }
    // Takes what follows the last colon: "store:9000" gives 9000. Before StartStore the string is
    // empty and stoi throws.
    int Port() const { return std::stoi(m_endpointHost.substr(m_endpointHost.rfind(':') + 1)); }
    TempInstallation m_installation;
    Configuration m_configuration{m_installation.ConfigurationFile()};
    ports::ObjectStoreFactory m_factory = LocalObjectStoreFactory(m_configuration);
    std::optional<ObjectStoreService> m_store;
    std::string m_endpointHost;
};
