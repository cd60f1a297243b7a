/*
 * Uploads one in-memory object per call with a signed HTTP PUT and turns what happened into a
 * PutOutcome. Put checks its input, hashes the content, fills an easy handle through SetUpPut and
 * hands it to Run, which drives it while curl pulls the body from, and leaves the answer in, a
 * PutTransfer on Put's stack. Abort shares only m_aborted and, under m_running, m_multi with Run.
 * m_aborted is never reset, so an aborted store refuses further puts. Stores need the curl global
 * state that the factory sets up first.
 */
#include "CurlObjectStore.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "platform/s3/S3Addressing.h"

namespace platform_linux {
namespace {

constexpr std::size_t kMaxAnswer = 64 * 1024;  // an error document; objects are never read here
constexpr int kPollMs = 200;

// Writes two lower-case digits per digest byte, high half first: 0xA7 becomes "a7", and a SHA-256
// gives 64 digits.
bool Sha256Hex(std::span<const std::byte> content, std::string& hex) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(content.data(), content.size(), digest, &length, EVP_sha256(), nullptr) != 1) return false;
    static constexpr char kHex[] = "0123456789abcdef";
    hex.clear();
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return true;
}

struct Upload {
    std::span<const std::byte> content;
    std::size_t sent = 0;
};

// curl's read callback: copies the next piece and moves sent on. Once all is sent it returns 0,
// which curl takes as the end of the body.
std::size_t ReadContent(char* buffer, std::size_t size, std::size_t count, void* source) {
    auto& upload = *static_cast<Upload*>(source);
    const std::size_t length = std::min(size * count, upload.content.size() - upload.sent);
    std::memcpy(buffer, upload.content.data() + upload.sent, length);
    upload.sent += length;
    return length;
}

// Lets curl rewind the body when it has to send it again. An offset equal to the size is allowed
// and makes the next read return 0.
int SeekContent(void* source, curl_off_t offset, int origin) {
    auto& upload = *static_cast<Upload*>(source);
    if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) > upload.content.size())
        return CURL_SEEKFUNC_CANTSEEK;
    upload.sent = static_cast<std::size_t>(offset);
    return CURL_SEEKFUNC_OK;
}

std::size_t CollectAnswer(char* data, std::size_t size, std::size_t count, void* target) {
    auto& answer = *static_cast<std::string*>(target);
    // The inner min keeps the subtraction from wrapping below zero; once kMaxAnswer bytes are
    // held, nothing more is appended.
    answer.append(data, std::min(size * count, kMaxAnswer - std::min(kMaxAnswer, answer.size())));
    // Claims all bytes even when some were dropped: a smaller count would make curl fail the
    // transfer, hiding the HTTP status.
    return size * count;
}

ports::PutOutcome Failure(std::string why) { return {false, std::move(why)}; }

// What one put holds while curl works on it.
struct PutTransfer {
    explicit PutTransfer(std::span<const std::byte> content) : upload{content} {}
    Upload upload;
    std::string answer;
    char error[CURL_ERROR_SIZE] = {};
};

// curl copies the string options, so Put may pass temporaries. The headers, upload, answer and
// error buffer are kept as pointers and must stay alive until Run returns.
void SetUpPut(CURL* handle, const std::string& url, const std::string& sigv4, const ports::ObjectStoreAccount& account,
              curl_slist* headers, const Configuration& configuration, PutTransfer& transfer) {
    const int connectMs = configuration.StorageConnectTimeoutMs();
    const int totalMs = configuration.StorageTotalTimeoutMs();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Vomicam");
    curl_easy_setopt(handle, CURLOPT_AWS_SIGV4, sigv4.c_str());
    curl_easy_setopt(handle, CURLOPT_USERNAME, account.accessKeyId.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, account.accessKeySecret.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    // With the length known, curl sends Content-Length instead of a chunked body.
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(transfer.upload.content.size()));
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, ReadContent);
    curl_easy_setopt(handle, CURLOPT_READDATA, &transfer.upload);
    curl_easy_setopt(handle, CURLOPT_SEEKFUNCTION, SeekContent);
    curl_easy_setopt(handle, CURLOPT_SEEKDATA, &transfer.upload);
    curl_easy_setopt(handle, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectAnswer);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer.answer);
    // A setting of zero or less falls back to 60 s here and 300 s below; a total of 0 would mean
    // no limit to curl.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs > 0 ? connectMs : 60000));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(totalMs > 0 ? totalMs : 300000));
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, transfer.error);
}

}  // namespace

// result counts only when finished is set. Otherwise idleExpired tells a stall from an abort or a
// stopped transfer.
struct CurlObjectStore::TransferEnd {
    bool finished = false;
    CURLcode result = CURLE_OK;
    bool idleExpired = false;
};

CurlObjectStore::CurlObjectStore(const Configuration& configuration, ports::ObjectStoreAccount account)
    : m_configuration(configuration), m_account(std::move(account)) {}

CurlObjectStore::~CurlObjectStore() = default;

void CurlObjectStore::Abort() {
    // Set before taking the lock: a Run that has not yet published m_multi sees the flag in its
    // loop, and one already polling is woken.
    m_aborted = true;
    const std::lock_guard lock(m_running);
    if (m_multi) curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

ports::PutOutcome CurlObjectStore::Put(const std::string& bucket, const std::string& key,
                                       std::span<const std::byte> content) {
    if (m_aborted) return Failure("aborted");
    std::string scheme, host;
    if (!s3::SplitEndpoint(m_account.endpoint, scheme, host))
        return Failure("the endpoint is not an address: " + m_account.endpoint);
    if (!s3::IsBucketName(bucket)) return Failure("not a bucket name: " + bucket);
    if (key.empty()) return Failure("an object needs a key");
    // Signed over plain HTTP, the content's own hash keeps it from being changed on the way.
    std::string contentHash;
    if (!Sha256Hex(content, contentHash)) return Failure("cannot hash the content");

    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return Failure(curl_easy_strerror(CURLE_FAILED_INIT));
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(nullptr, ("x-amz-content-sha256: " + contentHash).c_str()), curl_slist_free_all);
    PutTransfer transfer(content);
    SetUpPut(curl.get(), scheme + "://" + bucket + "." + host + "/" + s3::EncodeKey(key),
             "aws:amz:" + m_configuration.StorageRegion() + ":s3", m_account, headers.get(), m_configuration, transfer);

    const int idleSetting = m_configuration.StorageIdleTimeoutMs();
    const TransferEnd end = Run(curl.get(), std::chrono::milliseconds(idleSetting > 0 ? idleSetting : 30000));
    // Checked before result, which is still CURLE_OK when curl never reported an end.
    if (!end.finished) {
        if (end.idleExpired) return Failure(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
        return Failure(m_aborted ? "aborted" : "the transfer stopped");
    }
    if (end.result != CURLE_OK) return Failure(transfer.error[0] ? transfer.error : curl_easy_strerror(end.result));
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // An HTTP refusal is still CURLE_OK to curl, and redirects are not followed, so a 301 or a 403
    // ends here.
    if (status < 200 || status > 299) return Failure(s3::DescribeRefusal(status, transfer.answer));
    return {true, {}};
}

// Runs the transfer until it ends, an abort wakes us, or nothing moved for the idle limit once
// connected (before that, the connect time-out is curl's).
CurlObjectStore::TransferEnd CurlObjectStore::Run(void* easy, std::chrono::milliseconds idleLimit) {
    CURL* handle = static_cast<CURL*>(easy);
    TransferEnd end;
    const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK) {
        end.finished = true;
        end.result = CURLE_FAILED_INIT;
        return end;
    }
    {
        const std::lock_guard lock(m_running);
        m_multi = multi.get();
    }
    auto lastMove = std::chrono::steady_clock::now();
    curl_off_t moved = -1;
    int running = 1;
    while (running > 0 && !m_aborted) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
        if (running == 0) break;
        curl_off_t connected = 0, up = 0, down = 0;
        curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connected);
        curl_easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &up);
        curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &down);
        const auto now = std::chrono::steady_clock::now();
        // Until connected, each pass restarts the idle clock. After that only a changed byte count
        // does; with a limit of 30000 ms, a stall is noticed about one poll (200 ms) late at most.
        if (connected == 0 || up + down != moved) {
            moved = up + down;
            lastMove = now;
        } else if (now - lastMove >= idleLimit) {
            end.idleExpired = true;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, kPollMs, nullptr);
    }
    {
        // Withdrawn under the lock before multi is freed, so Abort cannot wake a handle that is
        // gone.
        const std::lock_guard lock(m_running);
        m_multi = nullptr;
    }
    int queued = 0;
    // Read after an early break too, so a transfer that did end keeps its result. The message is
    // valid only until the handle is removed below.
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE) {
            end.result = message->data.result;
            end.finished = true;
        }
    }
    curl_multi_remove_handle(multi.get(), handle);
    return end;
}

ports::ObjectStoreFactory CurlObjectStoreFactory(const Configuration& configuration) {
    // curl's global state, set up here on the composition root's thread, lives as long as any
    // copy of the factory.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // The deleter runs even for a null pointer, when the last copy goes. Stores hold no share of
    // it, so a copy of the factory must outlive them.
    const std::shared_ptr<void> curlGlobal(nullptr, [](void*) { curl_global_cleanup(); });
    return [&configuration, curlGlobal](const ports::ObjectStoreAccount& account) -> std::unique_ptr<ports::ObjectStore> {
        return std::make_unique<CurlObjectStore>(configuration, account);
    };
}

}  // namespace platform_linux
