#pragma once
#include "game/net/LoginKey.h"

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetIncomingMessage.h"
#include "engine/net/NetOutgoingMessage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DevAroridi {

// Owns the one connection to the game server. The client is made by Init (the login screen's
// start sequence); the first request connects. Requests go one at a time: one handed over while
// another is being connected, sent or awaited is dropped. A request that waits shows the
// network-wait spinner until its reply; after 30 s without a connection or without the reply
// the line "连接超时" and the retry dialog are shown. Each frame while enabled, at most one
// incoming message is taken from the library and handed to MessageHandlerManager.
//
// Attached disabled at start-up; the login screen enables it once the client exists.
class NetManager : public engine::Component {
public:
    static engine::SingleInstance<NetManager> Instance;
    // Seconds: the limit for connecting and for the awaited reply.
    static constexpr float TimeOut = 30.0f;
    static constexpr const char* WaitRoutineName = "WaitForServerResponse";

    struct EndPoint {
        std::string address; // dotted IPv4
        uint16_t port = 0;
    };

    std::unique_ptr<engine::NetClient> mClient; // none until Init succeeds
    std::string serverIp;                       // the resolved address of ServerDomainName
    EndPoint serverReceiver;
    int serverPort = 0;
    LoginKey loginKey;
    uint16_t expectReceiveMsgType = 0;      // the reply type of the last request that waits
    std::vector<uint8_t> curSendingMsgData; // the bytes of the last request, for a retry
    bool curWaitResponse = false;
    bool curCenterAnim = false;
    bool isWaitingServerResponse = false; // a request is being connected, sent or awaited

    // Reads the stored login key, resolves the server's address from "Configs/GameServerConfig",
    // registers the reply handlers (once per run) and creates and starts the client. False on
    // any failure, without a message of its own.
    bool Init();

    // A new message with the type and, when asked, the login key.
    engine::NetOutgoingMessage CreateMessage(uint16_t messageType, bool writeLoginkey) const;
    // Hands a request over. Returns false, and sends nothing, while another request is under way
    // or when there is no client; the caller's local effects should then not happen either.
    bool SendNetMessageToServer(const engine::NetOutgoingMessage& msg, uint16_t receiveMsgType, bool waitResponse,
                                bool centerAnim);
    // Sends the bytes of the last request again, with its wait and spinner flags.
    void RetrySendCurrentMessage();

    // Every reply handler reports its type here first; the awaited type ends the wait.
    void OnReceiveNetMessge(uint16_t receiveMsgType);
    // Ends the wait whatever is awaited (the login-key error notice).
    void ForceStopWaitResponse();
    void OnEndWaitResponse();
    void OnNetError(const std::string& text);
    // The connection or the reply did not come in time: the error line, a log line and the
    // retry dialog.
    void OnTimeOut();
    void ConnectToServer(bool centerAnim);
    void Output(const std::string& text) const;

    bool CanSendMessage() const { return !isWaitingServerResponse; }
    engine::NetClient* GetClient() const { return mClient.get(); }

    void Awake() override { Instance = this; }
    // The receive step.
    void Update() override;

private:
    engine::Routine SendRoutine(std::vector<uint8_t> bytes, uint16_t receiveMsgType, bool waitResponse,
                                bool centerAnim);
    engine::Routine WaitForServerResponse();
    void HandleIncoming(engine::NetIncomingMessage& message);
    static void ShowSpinner(bool show, bool center);
};

} // namespace DevAroridi
