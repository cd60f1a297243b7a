/*
 * Builds the service's options in layers: built-in defaults, then the configuration file, then the
 * command line. The arguments are collected first because one of them names the configuration
 * file, and only afterwards are the others applied over what it gave.
 */
#include "StandInOptions.h"

#include <cstdio>
#include <map>

#include "platform/profile/Configuration.h"

std::optional<StandInOptions> ParseOptions(int argc, char** argv) {
    std::map<std::string, std::string> given;
    // Arguments are taken two at a time, and the value is not inspected, so it may itself begin
    // with "--". If an option is repeated, its last value stands.
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        if (name.rfind("--", 0) != 0 || i + 1 >= argc) {
            std::fprintf(stderr, "service-standin: expected --name value, got %s\n", name.c_str());
            return std::nullopt;
        }
        given[name.substr(2)] = argv[i + 1];
    }
    StandInOptions options;
    if (given.count("config")) options.config = given["config"];
    const Configuration configuration(options.config);
    options.host = configuration.ServiceHost();
    options.appKey = configuration.AppKey();
    options.imei = configuration.Imei();
    options.secret = configuration.Secret();

    // Maps names to fields of the local options object, so plain text options need only an entry
    // here; those that need conversion have their own branches below.
    const std::map<std::string, std::string*> texts = {
        {"host", &options.host},
        {"app-key", &options.appKey},
        {"imei", &options.imei},
        {"secret", &options.secret},
        {"newest-version", &options.newestVersion},
        {"need-update", &options.needUpdate},
        {"version-desc", &options.versionDescription},
        {"app-url", &options.appUrl},
    };
    for (const auto& [name, value] : given) {
        if (name == "config") continue;
        if (auto text = texts.find(name); text != texts.end()) {
            *text->second = value;
        } else if (name == "users") {
            options.users = value;
        } else if (name == "control") {
            options.control = value;
        } else if (name == "log-requests") {
            // Any value other than exactly "yes" turns logging off.
            options.logRequests = value == "yes";
        } else if (name == "token-lifetime") {
            options.tokenLifetimeSeconds = std::stoll(value);
        } else {
            std::fprintf(stderr, "service-standin: unknown option --%s\n", name.c_str());
            return std::nullopt;
        }
    }
    // The host is settled before the download address that is built from it. An empty value given
    // on the command line also falls back to these defaults.
    if (options.host.empty()) options.host = "127.0.0.1";
    if (options.appUrl.empty()) options.appUrl = "http://" + options.host + ":8080/download";
    return options;
}
