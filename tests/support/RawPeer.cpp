// raw-peer <address> <port> reset|not-http
// A peer that speaks no proper HTTP: it takes one connection, reads the request and then either
// resets the connection (an abortive close) or answers with bytes that are no HTTP. Prints
// "listening on <address>:<port>" once it listens; ends after the one connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[3], "reset") != 0 && std::strcmp(argv[3], "not-http") != 0)) {
        std::fprintf(stderr, "usage: raw-peer <address> <port> reset|not-http\n");
        return 2;
    }
    const bool reset = std::strcmp(argv[3], "reset") == 0;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::atoi(argv[2])));
    if (::inet_pton(AF_INET, argv[1], &address.sin_addr) != 1 ||
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0) {
        std::printf("cannot listen on %s:%s\n", argv[1], argv[2]);
        return 1;
    }
    std::printf("listening on %s:%s\n", argv[1], argv[2]);
    std::fflush(stdout);

    const int peer = ::accept(listener, nullptr, nullptr);
    if (peer < 0) return 1;
    char request[4096];
    (void)::recv(peer, request, sizeof request, 0);
    if (reset) {
        // Once the client waits for the answer, so the reset is what it meets.
        ::usleep(200 * 1000);
        const linger abortive{1, 0};
        ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    } else {
        (void)::send(peer, "hello\r\n\r\n", 9, MSG_NOSIGNAL);
    }
    ::close(peer);
    ::close(listener);
    return 0;
}
