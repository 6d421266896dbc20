#pragma once
#include "engine/net/NetIncomingMessage.h"

#include <cstdint>

namespace DevAroridi {

// A handler of one reply type. The dispatcher sets MsgType and calls Execute with the read
// position just after the type.
class BaseMessageHandler {
public:
    virtual ~BaseMessageHandler() = default;

    uint16_t MsgType = 0;

    virtual void Execute(engine::NetIncomingMessage& message) {}
};

// The base of every reply handler of the game: its Execute tells the network manager which
// reply arrived, which ends the wait when that is the awaited type. Derived handlers call it first.
class ClientBaseMsgHandler : public BaseMessageHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
