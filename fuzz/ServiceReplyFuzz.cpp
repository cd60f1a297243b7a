// Any bytes as a service reply: every value the callers cut must respect its limit, end before
// its end character and never reach past the text's first zero byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KESTROUI/service/ServiceExchange.h"

namespace {

void Check(const ServiceReply& reply, const char* pattern, std::size_t limit, char endChar) {
    const std::string value = FindReplyValue(reply, pattern, limit, endChar);
    if (value.size() > limit) __builtin_trap();
    if (value.find(endChar) != std::string::npos) __builtin_trap();
    if (value.find('\0') != std::string::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ServiceReply reply{true, 200, std::string(reinterpret_cast<const char*>(data), size)};
    Check(reply, "\"pcAccessToken\":\"", 1024, '"');
    Check(reply, "nickName\":\"", 1024, '"');
    Check(reply, "\"object\":\"", 1024, '"');
    Check(reply, "\"vDesc\":\"", 1024, '"');
    Check(reply, "\"appUrl\":\"", 1024, '"');
    Check(reply, "\"version\":\"", 16, '"');
    Check(reply, "\"needUpdate\":", 8, ',');
    for (const char* code : {"0", "2233", "2222", "1000", "3333"}) ReplyHasCode(reply, code);
    return 0;
}
