#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/ports/HttpExchange.h"

// Answers every POST with the reply set, or throws the transport failure set; records what
// was posted.
class FakeHttpExchange : public ports::HttpExchange {
public:
    struct Posted {
        std::string host;
        int port;
        std::string path;
        std::string header;
        std::string body;
    };

    ports::HttpReply reply{200, ""};
    std::optional<std::string> transportError;  // the detail
    ports::HttpFailureKind transportFailureKind = ports::HttpFailureKind::Other;
    std::vector<Posted> posted;

    ports::HttpReply Post(const std::string& host, int port, const std::string& path, const std::string& header,
                          const std::string& body) override {
        posted.push_back({host, port, path, header, body});
        if (transportError) throw ports::HttpTransportError(transportFailureKind, *transportError);
        return reply;
    }
};
