/*
 * Opens networks through one process-wide factory while one is installed, and otherwise makes a
 * new LocalAdNetwork on each call.
 */
#include "engine/platform/AdNetwork.h"

#include "engine/platform/LocalAdNetwork.h"

namespace engine {

namespace {
AdNetwork::Factory& Installed() {
    static AdNetwork::Factory factory;
    return factory;
}
} // namespace

std::shared_ptr<AdNetwork> AdNetwork::Open(const std::string& name) {
    if (Installed()) return Installed()(name);
    return std::make_shared<LocalAdNetwork>(name);
}

void AdNetwork::InstallFactory(Factory factory) { Installed() = std::move(factory); }

} // namespace engine
