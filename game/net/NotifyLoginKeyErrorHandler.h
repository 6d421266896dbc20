#pragma once
#include "game/net/BaseMessageHandler.h"

namespace DevAroridi {

// Reply 107: the server refused the login key; the login screen comes back.
class NotifyLoginKeyErrorHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
