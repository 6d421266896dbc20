#pragma once
#include "engine/net/NetBuffer.h"

namespace engine {

// A message being written for sending: a NetBuffer filled with its Write functions and handed
// to NetClient::SendMessage or NetServer::SendMessage, which copy its bytes (so it may be kept,
// for instance to send the same bytes again).
class NetOutgoingMessage : public NetBuffer {
public:
    using NetBuffer::NetBuffer;
};

} // namespace engine
