/*
 * Owns the network client and lets one request at a time through to the game server. Init resolves
 * the address, fills the handler table and starts the client; a request then runs as a coroutine
 * that connects if needed, sends the bytes and may wait for the reply, while Update feeds received
 * messages to the handlers. isWaitingServerResponse acts as the lock: set when a request starts,
 * cleared on a reply, an error or a time-out. The bytes of the last request are kept for a retry.
 */
#include "game/net/NetManager.h"

#include "game/data/ConfigFileManager.h"
#include "game/net/MessageHandlerManager.h"
#include "game/net/NetHelper.h"
#include "game/protocol/CommonDefine.h"
#include "game/ui/DialogUI.h"
#include "game/ui/LoadingAnimationUI.h"
#include "game/ui/MessageTextManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/NetPeerConfiguration.h"
#include "engine/net/NetTypes.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdio>
#include <optional>

namespace DevAroridi {

engine::SingleInstance<NetManager> NetManager::Instance;

namespace {

// The first IPv4 address of a host name or dotted address; none when it does not resolve.
std::optional<std::string> ResolveIPv4(const std::string& host) {
    if (host.empty()) return std::nullopt;
    addrinfo hints{};
    // Limits the results to IPv4, which is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
    // text already holds a copy, so the list is freed before ok is tested and neither outcome
    // leaks it.
    freeaddrinfo(found);
    if (!ok) return std::nullopt;
    return std::string(text);
}

std::string Hex(uint64_t value) {
    // Sixteen hexadecimal digits for 64 bits plus the terminator; 255 gives ff, without prefix or
    // leading zeros.
    char text[17];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

bool NetManager::Init() {
    try {
        loginKey.ReadFromDisk();

        const GameServerConfig& config = ConfigFileManager::Instance().GetGameServerConfig();
        std::optional<std::string> address = ResolveIPv4(config.ServerDomainName);
        if (!address) {
            Output("The game server's address does not resolve");
            return false;
        }
        // Must come before the cast to uint16_t below, which would wrap silently: 70000 would
        // become 4464.
        if (config.ServerPort <= 0 || config.ServerPort > 65535) {
            Output("The game server's port is out of range");
            return false;
        }
        serverIp = *address;
        serverPort = config.ServerPort;
        serverReceiver = EndPoint{serverIp, static_cast<uint16_t>(serverPort)};

        // Once per run: a restart empties the table, a second Init of the same run finds it full.
        if (MessageHandlerManager::Instance().AllMessageHandler.empty()) NetHelper::RegisterAllMessageHandler();

        engine::NetPeerConfiguration settings(CommonDefine::AppIdentifier);
        settings.pingInterval = CommonDefine::PingInterval;
        settings.connectionTimeout = CommonDefine::ConnectionTimeOut;
        auto client = std::make_unique<engine::NetClient>(settings);
        client->Start();
        // Stored only after Start has returned without throwing, so a failure above leaves mClient
        // as it was and Init can be called again.
        mClient = std::move(client);
        return true;
    } catch (const std::exception& e) {
        Output(std::string("The network client could not be made: ") + e.what());
        return false;
    }
}

engine::NetOutgoingMessage NetManager::CreateMessage(uint16_t messageType, bool writeLoginkey) const {
    engine::NetOutgoingMessage msg;
    msg.Write(messageType);
    if (writeLoginkey) loginKey.WriteToNetMsg(msg);
    return msg;
}

bool NetManager::SendNetMessageToServer(const engine::NetOutgoingMessage& msg, uint16_t receiveMsgType,
                                        bool waitResponse, bool centerAnim) {
    // A second request is refused, not queued, and this happens before the fields below are
    // touched, since they belong to the request under way and its retry.
    if (isWaitingServerResponse) return false;
    if (!mClient || !gameObject().activeInHierarchy()) {
        Output("A request was not sent: there is no network client, or its manager is inactive");
        return false;
    }
    const auto bytes = msg.Data();
    curSendingMsgData.assign(bytes.begin(), bytes.end());
    curWaitResponse = waitResponse;
    curCenterAnim = centerAnim;
    // Its first step runs now: the request is under way (or already sent) when this returns.
    StartCoroutine(SendRoutine(curSendingMsgData, receiveMsgType, waitResponse, centerAnim));
    return true;
}

// The bytes are taken by value because the coroutine outlives the call and can stay suspended
// across frames, while curSendingMsgData may be replaced by a later request.
engine::Routine NetManager::SendRoutine(std::vector<uint8_t> bytes, uint16_t receiveMsgType, bool waitResponse,
                                        bool centerAnim) {
    isWaitingServerResponse = true;
    if (waitResponse) expectReceiveMsgType = receiveMsgType;

    if (!mClient->HasServerConnection()) ConnectToServer(true);
    float connectTime = 0;
    // mClient is tested on every pass because it may be gone after a suspended frame. A Connect
    // that throws is only logged, so that case too ends here through the time-out.
    while (mClient && !mClient->HasServerConnection()) {
        co_await engine::NextFrame();
        connectTime += engine::Time::deltaTime();
        if (connectTime > TimeOut) {
            OnTimeOut();
            break;
        }
    }
    ShowSpinner(false, false);
    if (!mClient || !mClient->HasServerConnection()) co_return;

    bool sent = false;
    try {
        const engine::NetOutgoingMessage message{std::vector<uint8_t>(bytes)};
        sent = mClient->SendMessage(message, engine::NetDeliveryMethod::ReliableUnordered) ==
               engine::NetSendResult::Queued;
        if (!sent) OnNetError("The request was not sent: the connection is gone");
    } catch (const std::exception& e) {
        OnNetError(e.what());
    }

    // The lock is dropped at once when no reply is awaited; one that arrives later still reaches
    // its handler through Update, which does not look at the lock.
    if (!waitResponse) {
        isWaitingServerResponse = false;
        co_return;
    }
    if (!sent) {
        // Nothing will answer; the retry dialog now rather than after a 30 s wait that would
        // leave the manager idle (and a later request exposed to this one's time-out).
        OnTimeOut();
        co_return;
    }
    expectReceiveMsgType = receiveMsgType;
    ShowSpinner(true, centerAnim);
    // Started by name so that StopCoroutine can end it when the reply arrives.
    StartCoroutine(WaitRoutineName, WaitForServerResponse());
}

// Counts from zero after the send, so time spent connecting is not deducted: 10 seconds of
// connecting still leave the whole TimeOut for the reply. OnTimeOut is reached only if the routine
// is not stopped first.
engine::Routine NetManager::WaitForServerResponse() {
    float time = 0;
    while (time < TimeOut) {
        co_await engine::NextFrame();
        time += engine::Time::deltaTime();
    }
    OnTimeOut();
}

// Resends the stored bytes as first written, login key included. The lock must be clear by then,
// or the send is refused.
void NetManager::RetrySendCurrentMessage() {
    const engine::NetOutgoingMessage msg{std::vector<uint8_t>(curSendingMsgData)};
    SendNetMessageToServer(msg, expectReceiveMsgType, curWaitResponse, curCenterAnim);
}

void NetManager::OnReceiveNetMessge(uint16_t receiveMsgType) {
    // Another type leaves the wait running: while ResponseBuyItem is expected, a
    // ResponsePlayerData changes nothing here.
    if (receiveMsgType != expectReceiveMsgType) return;
    StopCoroutine(WaitRoutineName);
    OnEndWaitResponse();
}

void NetManager::ForceStopWaitResponse() {
    StopCoroutine(WaitRoutineName);
    OnEndWaitResponse();
}

// Leaves expectReceiveMsgType and the stored bytes alone, because a retry needs them.
void NetManager::OnEndWaitResponse() {
    ShowSpinner(false, false);
    isWaitingServerResponse = false;
}

void NetManager::OnNetError(const std::string& text) {
    Output(text);
    OnEndWaitResponse();
}

void NetManager::OnTimeOut() {
    // The lock is cleared first, since a retry goes through SendNetMessageToServer, which refuses
    // while it is set.
    OnEndWaitResponse();
    if (MessageTextManager::Instance) MessageTextManager::Instance->ShowErrorMessage("连接超时");
    engine::Log::Warning("等待消息超时: " + std::to_string(expectReceiveMsgType));
    if (DialogUI::Instance) DialogUI::Instance->ShowNetRetryDialog(true);
    else Output("No retry dialog to show");
}

// Only starts the connection; SendRoutine watches for the outcome frame by frame.
void NetManager::ConnectToServer(bool centerAnim) {
    if (!mClient) return;
    engine::NetOutgoingMessage hail;
    hail.Write(CommonDefine::HailText);
    try {
        mClient->Connect(serverReceiver.address, serverReceiver.port, hail);
    } catch (const std::exception& e) {
        Output(std::string("Connecting failed: ") + e.what());
    }
    ShowSpinner(true, centerAnim);
}

void NetManager::Output(const std::string& text) const { engine::Log::Debug(text); }

void NetManager::ShowSpinner(bool show, bool center) {
    if (LoadingAnimationUI::Instance) LoadingAnimationUI::Instance->ShowLoadingAnim(show, center);
}

void NetManager::Update() {
    if (!mClient) return;
    // Takes at most one message per call, so five queued messages need five updates.
    std::unique_ptr<engine::NetIncomingMessage> message = mClient->ReadMessage();
    if (!message) return;
    try {
        HandleIncoming(*message);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("A network message could not be read: ") + e.what());
    }
    // The handler may have restarted the game: the client is then about to go with this manager.
    if (mClient) mClient->Recycle(std::move(message));
}

void NetManager::HandleIncoming(engine::NetIncomingMessage& message) {
    using Kind = engine::NetIncomingMessageType;
    switch (message.MessageType()) {
    case Kind::StatusChanged: {
        // The status byte precedes the reason text, so the two reads must keep this order.
        const auto status = static_cast<engine::NetConnectionStatus>(message.ReadByte());
        const std::string reason = message.ReadString();
        engine::Log::Info(Hex(message.SenderUniqueIdentifier()) + " " + engine::ToString(status) + ": " + reason);
        if (status == engine::NetConnectionStatus::Connected) {
            ShowSpinner(false, false);
            engine::Log::Info("connect to server");
        } else if (status == engine::NetConnectionStatus::Disconnected) {
            // Nothing is cancelled here: a wait in progress runs on to its time-out, and the next
            // request reconnects because SendRoutine finds no connection.
            engine::Log::Info("Disconnect to server");
        }
        break;
    }
    case Kind::Data:
        if (!MessageHandlerManager::Instance().ProcessMessage(message)) engine::Log::Warning("无法处理该消息");
        break;
    case Kind::VerboseDebugMessage:
    case Kind::DebugMessage:
    case Kind::WarningMessage:
    case Kind::ErrorMessage: engine::Log::Debug(message.ReadString()); break;
    default:
        engine::Log::Warning(std::string("Unhandled type: ") + engine::ToString(message.MessageType()) + " " +
                             std::to_string(message.LengthBytes()) + " bytes " +
                             engine::ToString(message.DeliveryMethod()) + "|" +
                             std::to_string(message.SequenceChannel()));
        break;
    }
}

} // namespace DevAroridi
