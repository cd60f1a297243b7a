// The stand-in web service: the four operations on port 8080 of one loopback address.
// Prints "listening on http://<host>:8080" once it accepts requests; SIGTERM or SIGINT ends it.
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "Controls.h"
#include "SitePages.h"
#include "StandInOptions.h"
#include "UserFile.h"
#include "WebService.h"
#include "platform/linux/IconvCodePages.h"
#include "platform/ports/HttpExchange.h"
#include "platform/profile/Configuration.h"

namespace {

constexpr int kPort = 8080;

void ServeSite(httplib::Server& server, const StandInOptions& options) {
    const std::string help = BlackScreenHelpPage();
    const std::string download = DownloadPage(options);
    server.Get(kBlackScreenHelpPath, [help](const httplib::Request&, httplib::Response& response) {
        response.set_content(help, "text/html;charset=UTF-8");
    });
    server.Get(kDownloadPath, [download](const httplib::Request&, httplib::Response& response) {
        response.set_content(download, "text/html;charset=UTF-8");
    });
}

void Serve(httplib::Server& server, WebService& service, const std::filesystem::path& control, bool logRequests) {
    for (const char* path : {"/vomi/app/vmuser/pcUserLogin", "/vomi/app/vmuser/pcAutoLogin",
                             "/vomi/app/vmuser/getPcNewVersion", "/vomi/app/pcvomi/addPcVomi"}) {
    const std::string operation = std::string(path).substr(std::string(path).rfind('/') + 1);
    server.Post(path,
                // The flag and the path by value: the handlers run long after this function has returned.
                [&service, control, logRequests, operation](const httplib::Request&, httplib::Response& response,
                    const httplib::ContentReader& content) {
                    // Read raw: the form's values travel unescaped, and decoding would lose bytes.
                    std::string body;
                    bool tooLong = false;
                    content([&](const char* data, std::size_t length) {
                        if (body.size() + length > ports::HttpExchange::kMaxBody) {
                            tooLong = true;
                            return false;
                        }
                        body.append(data, length);
                        return true;
                    });
                    if (tooLong) {
                        response.status = 413;
                        return;
                    }
                    const Control override = ReadControl(control, operation);
                    if (override.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(override.delayMs));
                    WebService::Answer answer = service.Handle(operation, body);
                    if (override.status) answer = {*override.status, override.body.value_or("")};
                    else if (override.body) answer = {200, *override.body};
                    response.status = answer.status;
                    if (logRequests) {
                        std::printf("request %s %d %s\n", operation.c_str(), answer.status, answer.body.c_str());
                        std::fflush(stdout);
                    }
                    if (override.dripMs > 0) {
                        const auto bytes = std::make_shared<const std::string>(std::move(answer.body));
                        const std::chrono::milliseconds drip(override.dripMs);
                        response.set_content_provider(
                            bytes->size(), "application/json;charset=UTF-8",
                            [bytes, drip](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                std::this_thread::sleep_for(drip);
                                return sink.write(bytes->data() + offset, 1);
                            });
                        return;
                    }
                    response.set_content(answer.body, "application/json;charset=UTF-8");
                });
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = ParseOptions(argc, argv);
    if (!options) return 2;
    const Configuration configuration(options->config);
    const platform_linux::IconvCodePages codePages(configuration);
    WebService service(*options, ReadUserFile(options->users, codePages));

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    // One service per address: httplib's default adds SO_REUSEPORT, with which a second service
    // on the same address would start and take a share of the first one's requests.
    server.set_socket_options([](socket_t socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    Serve(server, service, options->control, options->logRequests);
    ServeSite(server, *options);
    if (!server.bind_to_port(options->host.c_str(), kPort)) {
        std::fprintf(stderr, "service-standin: cannot listen on %s:%d\n", options->host.c_str(), kPort);
        return 1;
    }
    std::atomic<bool> over{false};
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // httplib forgets a stop that comes before its loop runs, and a test may stop us as soon
        // as it has read the line below.
        while (!server.is_running() && !over) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server.stop();
    });
    std::printf("listening on http://%s:%d\n", options->host.c_str(), kPort);
    std::fflush(stdout);
    server.listen_after_bind();
    over = true;
    // A stop that did not come from a signal leaves the waiting thread behind; end it too.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return 0;
}
