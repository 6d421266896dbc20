/*
 * Checks the settings one at a time and throws at the first bad one, before NetPeer::Start opens a
 * socket.
 */
#include "engine/net/NetPeerConfiguration.h"

#include "engine/net/NetTypes.h"

namespace engine {

void NetPeerConfiguration::Validate() const {
    if (appIdentifier.empty()) {
        throw NetException("the application identifier is empty");
    }
    // Written as a negated comparison so that NaN, which is never greater than anything, is
    // rejected too.
    if (!(pingInterval > 0.0f)) {
        throw NetException("the ping interval must be positive");
    }
    // Equal values fail as well.
    if (!(connectionTimeout > pingInterval)) {
        throw NetException("the connection time-out must be longer than the ping interval");
    }
    if (!(handshakeTimeout > 0.0f)) {
        throw NetException("the handshake time-out must be positive");
    }
    if (maximumConnections < 1 || maximumConnections > 4095) {
        throw NetException("the maximum number of connections must be 1..4095");
    }
    if (maximumMessageSize == 0) {
        throw NetException("the maximum message size must be positive");
    }
}

} // namespace engine
