#include "CurlHttpExchange.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>

namespace platform_linux {
namespace {

struct Body {
    std::string bytes;
    bool cut = false;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
    auto& body = *static_cast<Body*>(target);
    const std::size_t offered = size * count;
    // Cannot wrap below zero, as no append takes the body past kMaxBody. A reply of exactly
    // kMaxBody bytes is not marked as cut.
    const std::size_t room = ports::HttpExchange::kMaxBody - body.bytes.size();
    if (offered > room) {
        body.bytes.append(data, room);
        body.cut = true;
        return 0;  // ends the transfer; what we kept is the reply
    }
    body.bytes.append(data, offered);
    return offered;
}

// Claims every header byte as handled; a smaller count would make curl abort the transfer.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// "Give up when nothing moved for so long", which curl's low-speed limit only approximates (it
// averages over several seconds). The time before the connection stands is the connect
// time-out's.
struct Idle {
    CURL* handle;
    std::chrono::milliseconds limit;
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
    // Bytes moved in both directions as of the last change; a different sum counts as movement.
    curl_off_t moved = 0;
    bool expired = false;
};

int WatchIdle(void* watch, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto& idle = *static_cast<Idle*>(watch);
    const auto now = std::chrono::steady_clock::now();
    curl_off_t connected = 0;
    curl_easy_getinfo(idle.handle, CURLINFO_CONNECT_TIME_T, &connected);
    // The connect time stays 0 until the connection stands, so until then each call restarts the
    // idle clock.
    if (connected == 0 || downloaded + uploaded != idle.moved) {
        idle.moved = downloaded + uploaded;
        idle.lastMove = now;
        return 0;
    }
    // Evaluated only when curl calls, about once a second on a quiet connection, so the limit can
    // be overrun a little.
    idle.expired = now - idle.lastMove >= idle.limit;
    return idle.expired ? 1 : 0;
}

// An abort by WatchIdle would end up under Other here, which is why Post reports that case as a
// time-out itself.
ports::HttpFailureKind KindOf(CURLcode result) {
    switch (result) {
    case CURLE_COULDNT_CONNECT: return ports::HttpFailureKind::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT: return ports::HttpFailureKind::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST: return ports::HttpFailureKind::NameNotFound;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return ports::HttpFailureKind::ConnectionReset;
    default: return ports::HttpFailureKind::Other;
    }
}

[[noreturn]] void Fail(CURLcode result, const char* detail) {
    // The text curl wrote for this transfer is preferred; the general one for the code steps in
    // when there is none.
    throw ports::HttpTransportError(KindOf(result), detail && *detail ? detail : curl_easy_strerror(result));
}

}  // namespace

CurlHttpExchange::CurlHttpExchange(const Configuration& configuration) : m_configuration(configuration) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

CurlHttpExchange::~CurlHttpExchange() { curl_global_cleanup(); }

ports::HttpReply CurlHttpExchange::Post(const std::string& host, int port, const std::string& path,
                                        const std::string& header, const std::string& body) {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) Fail(CURLE_FAILED_INIT, nullptr);
    // The host is a name or an IPv4 address; an IPv6 literal needs its brackets.
    const std::string authority = host.find(':') == std::string::npos ? host : "[" + host + "]";
    const std::string url = "http://" + authority + ":" + std::to_string(port) + path;

    const int connectMs = m_configuration.HttpConnectTimeoutMs();
    const int idleMs = m_configuration.HttpIdleTimeoutMs();
    const int totalMs = m_configuration.HttpTotalTimeoutMs();

    // "Expect:" keeps curl from waiting for a 100-continue the peer may never send.
    curl_slist* headers = curl_slist_append(nullptr, header.c_str());
    headers = curl_slist_append(headers, "Expect:");
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);

    Body reply;
    char error[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    Idle idle{handle, std::chrono::milliseconds(idleMs > 0 ? idleMs : 30000)};
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Vomicam");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs > 0 ? connectMs : 60000));
    // A peer that drips a byte now and then never trips the idle limit: this bounds the whole.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(totalMs > 0 ? totalMs : 90000));
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, WatchIdle);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &idle);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, Discard);

    const CURLcode result = curl_easy_perform(handle);
    if (idle.expired) Fail(CURLE_OPERATION_TIMEDOUT, nullptr);
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && reply.cut)) Fail(result, error);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return {static_cast<int>(status), std::move(reply.bytes)};
}

}  // namespace platform_linux
