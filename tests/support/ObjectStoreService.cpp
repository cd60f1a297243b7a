/*
 * Starts the store's script under node and takes its address from the first line it prints.
 */
#include "ObjectStoreService.h"

#include <stdexcept>

ObjectStoreService::ObjectStoreService(const std::filesystem::path& configuration,
                                       const std::vector<std::string>& extraOptions) {
    std::vector<std::string> arguments = {"node", VOMICAM_OBJECTSTORE_SCRIPT, "--port", "0",
                                          "--config", configuration.string(), "--stop-with-parent", "yes"};
    arguments.insert(arguments.end(), extraOptions.begin(), extraOptions.end());
    m_store = std::make_unique<PipedChild>(std::move(arguments));
    // With port 0 the number is known only once this line arrives. After 20 seconds of silence the
    // line is empty and the constructor throws; m_store is then destroyed, which stops the child.
    const std::string line = m_store->ReadLine(20000);
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) != 0) throw std::runtime_error("the object store did not start: " + line);
    m_endpointHost = line.substr(prefix.size());
}

ObjectStoreService::~ObjectStoreService() = default;
