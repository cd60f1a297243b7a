/*
 * Makes one blocking request with a curl handle that the unique_ptr cleans up on every return
 * path.
 */
#include "Fetch.h"

#include <curl/curl.h>

#include <memory>

namespace {

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    // curl takes any count other than the one it passed in as a write error and aborts the
    // transfer.
    return size * count;
}

}  // namespace

std::pair<long, std::string> Fetch(const std::string& address) {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    std::string body;
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    // A transfer that breaks off midway also ends here, and its partial body is dropped.
    if (curl_easy_perform(curl.get()) != CURLE_OK) return {0, {}};
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    return {status, body};
}
