/*
 * Sends the store requests of unusual shape and checks the status, the error code and that stored
 * objects are unharmed. CurlRequest serves where a signature, chosen headers or an untouched path
 * matter; RawExchange serves where the exact bytes on the connection matter, such as several
 * requests in one send. Objects are planted and read back with Put and FetchObject of the fixture.
 */
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "ObjectStoreFixture.h"

// The store's front (outside/objectstore) on requests the program's client never makes: signed
// by curl's own AWS Signature V4, or raw bytes.
namespace {

// libcurl calls this once for each piece of the answer, without a terminating null, and treats a
// return value other than the size given as a failed transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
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
    // A failed connection or a short send leaves the answer empty, which no expectation here
    // accepts. MSG_NOSIGNAL turns a peer that has already closed into an error instead of a
    // SIGPIPE that would end the whole test program.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
        char buffer[65536];
        // The 2 s start anew with each piece received. They are needed because a connection kept
        // alive is not closed after the last answer.
        for (pollfd wait{fd, POLLIN, 0}; ::poll(&wait, 1, 2000) > 0;) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return answer;
}

class ObjectStoreFrontTest : public ObjectStoreFixture {
protected:
    // A request signed by curl's own AWS Signature V4 with the store's secret (or none), its path
    // sent exactly as given: the status and the answer.
    std::pair<long, std::string> CurlRequest(const char* method, const std::string& url, const std::string& body,
                                             const std::vector<std::string>& headerLines, bool sign) {
        const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
        curl_slist* headers = nullptr;
        for (const auto& header : headerLines) headers = curl_slist_append(headers, header.c_str());
        // libcurl keeps the pointer and makes no copy, so the list has to live until the transfer
        // is over. Without header lines it is null, which adds none.
        const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);
        const std::string sigv4 = "aws:amz:" + m_configuration.StorageRegion() + ":s3";
        const std::string id = m_configuration.StorageAccessKeyId();
        const std::string secret = m_configuration.StorageAccessKeySecret();
        std::string answer;
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        // Otherwise curl resolves dot segments itself, and "/a/../../escaped" would leave as
        // "/escaped".
        curl_easy_setopt(curl.get(), CURLOPT_PATH_AS_IS, 1L);
        // POSTFIELDS below makes this a request with a body, and the method given here replaces
        // the word POST. curl measures the body up to its first null byte and does not copy it, so
        // it must be plain text that outlives the call.
        curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method);
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headerList.get());
        if (sign) {
            curl_easy_setopt(curl.get(), CURLOPT_AWS_SIGV4, sigv4.c_str());
            // With AWS_SIGV4 set, curl uses user name and password as key id and secret for the
            // signature.
            curl_easy_setopt(curl.get(), CURLOPT_USERNAME, id.c_str());
            curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, secret.c_str());
        }
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
        // Status 0 stands for a transfer that failed, so it cannot be mistaken for an HTTP status
        // a case expects.
        if (curl_easy_perform(curl.get()) != CURLE_OK) return {0, {}};
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        return {status, answer};
    }
};

TEST_F(ObjectStoreFrontTest, StoreRefusesWritesThatAreNotSignedOverTheirBytes) {
    StartStore();
    const std::string body = "clip";
    const std::string otherBytesHash = "x-amz-content-sha256: d9298a10d1b0735837dc4bd85dac641b0f3cef27a47e5d53a54f2f3f5b2fcffa";  // of "other"
    // Each refused case breaks one thing, and the last one shows that the same write passes when
    // signed. "Expect:" without a value makes curl leave that header out of the request; as it is
    // signed all the same, the signature does not fit what arrives.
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
        // An empty code marks the accepted case, whose answer carries no error to look for.
        if (*c.code) {
            EXPECT_NE(answer.find(std::string("<Code>") + c.code + "</Code>"), std::string::npos) << c.what;
        }
    }
}

// A client's bytes are only ever its own request: a read that carries a body is refused, and
// nothing it sends reaches the store as the head of another request.
TEST_F(ObjectStoreFrontTest, NoRequestHiddenInAnotherEverReachesTheStore) {
    StartStore();
    // The sizes differ so that the contents do, as RandomBytes depends on the size alone. Had
    // clip2 been copied over clip1, the comparison at the end would show it.
    const auto clip = RandomBytes(5000);
    const auto other = RandomBytes(300);
    for (const auto& [key, bytes] : {std::pair{"clip1.mp4", &clip}, std::pair{"clip2.mp4", &other}}) {
        CountingCallback callback;
        ASSERT_TRUE(Put(callback, "kestro-release", key, *bytes)) << callback.Error();
    }
    // Each line is an ordinary header of the second read, but its value is worded like a request
    // that would delete or overwrite clip1 or create a bucket.
    const std::string hidden[] = {
        "x-a: DELETE /kestro-release/clip1.mp4 HTTP/1.0",
        "x-a: PUT /kestro-release/clip1.mp4 HTTP/1.0",
        "x-amz-copy-source: /kestro-release/clip2.mp4\r\nx-a: PUT /kestro-release/clip1.mp4 HTTP/1.0",
        "x-a: PUT /evil-bucket HTTP/1.0",
    };
    // All three announce 40 bytes, matching the 40 'x' sent after them: two by Content-Length, the
    // third as a chunk of hex 28.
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
            // rfind from position 0 matches only at the very start, so the first answer on the
            // connection has to be the 400.
            EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << first << header << "\n" << answer;
        }
        // Reads one after the other on one connection are answered in turn.
        const std::string read = "GET /kestro-release/clip2.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        const std::string answer = RawExchange(Port(), read + read);
        EXPECT_EQ(answer.find("HTTP/1.1 200"), 0u);
        // Searching from 1 skips the first answer, so a hit has to be the second one.
        EXPECT_NE(answer.find("HTTP/1.1 200", 1), std::string::npos) << answer;
    }
    const auto [status, body] = FetchObject("kestro-release", "clip1.mp4");
    EXPECT_EQ(status, 200);
    // Compared inside EXPECT_TRUE so that a failure prints the length and not 5000 random bytes. A
    // deleted clip1 would already have shown as a status other than 200.
    EXPECT_TRUE(body == std::string(clip.begin(), clip.end())) << body.size() << " bytes came back";
    EXPECT_EQ(Fetch("http://127.0.0.1:" + std::to_string(Port()) + "/evil-bucket").first, 404);
}

TEST_F(ObjectStoreFrontTest, KeysWithEmptyOrDotSegmentsAreRefusedBeforeTheStore) {
    StartStore();
    // The hash of "hello", the body that every write below sends.
    const std::string hash = "x-amz-content-sha256: 2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";
    const std::string vhost = "http://kestro-release." + m_endpointHost;
    const std::string pathStyle = "http://127.0.0.1:" + std::to_string(Port());
    // The rule is applied to the decoded key: "..%2F..%2Fescaped" is "../../escaped", and "%2e%2E"
    // is "..". "/a//b.mp4" and "/folder/" each have an empty segment, and "%ZZ" is no valid
    // escape. In "a..b.mp4" the dots are only part of a name, so it passes.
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
        // Only writes carry a body and a signature; the reads go out anonymously.
        const auto [status, answer] = CurlRequest(c.method, c.url, write ? "hello" : "", {hash}, write);
        EXPECT_EQ(status, c.status) << c.method << " " << c.url << "\n" << answer;
        if (c.status == 400) {
            // Checks the start of the code, so that a 400 for another reason, such as a wrong
            // content hash, does not pass.
            EXPECT_NE(answer.find("<Code>Invalid"), std::string::npos) << c.url << "\n" << answer;
        }
    }
    EXPECT_EQ(FetchObject("kestro-release", "folder/a..b.mp4"), (std::pair<long, std::string>{200, "hello"}));
}

TEST_F(ObjectStoreFrontTest, ABodyOverTheLimitIsRefusedFromItsDeclaredLength) {
    StartStore();
    // Declares 300000000 bytes but only 1000 are sent, so the refusal has to come from the header:
    // a store waiting for the rest would leave RawExchange with an empty answer after 2 s. The
    // Authorization line holds no real signature, so EntityTooLarge also shows that the length is
    // judged before it.
    const std::string head = "PUT /kestro-release/huge.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Authorization: AWS4-HMAC-SHA256 Credential=x\r\nContent-Length: 300000000\r\n\r\n";
    const std::string answer = RawExchange(Port(), head + std::string(1000, 'x'));
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
    EXPECT_NE(answer.find("<Code>EntityTooLarge</Code>"), std::string::npos) << answer;
}

}  // namespace
