// A request as the game server reads it off the network, through the protocol module the server
// shares with the client: the type and login key, then the body of that type, and for a tune the
// JSON of its value in each form the tune kinds read. Any request read whole is written again,
// must read back and write the very same bytes.
#include "tests/fuzz/FuzzSupport.h"

#include "game/protocol/Protocol.h"

#include "engine/json/Json.h"
#include "engine/net/NetBuffer.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using namespace DevAroridi::Protocol;
using DevAroridi::CarDecal;
using DevAroridi::CarPaint;
using DevAroridi::NetMessage;
using fuzz::Check;

bool SameBytes(const engine::NetBuffer& a, const engine::NetBuffer& b) {
    return std::ranges::equal(a.Data(), b.Data());
}

template <class T>
void TuneValue(const std::string& json) {
    try {
        (void)engine::FromJson<T>(json);
    } catch (const engine::JsonError&) {}
}

template <class Request>
void Body(engine::NetBuffer& msg, const RequestHeader& header) {
    Request request;
    try {
        request = Request::Read(msg);
    } catch (const engine::NetReadError&) {
        return;
    } catch (const engine::JsonError&) {
        return;
    }
    if constexpr (std::is_same_v<Request, RequestTuneCar>) {
        TuneValue<std::uint8_t>(request.tuneValueJson);
        TuneValue<std::optional<CarPaint>>(request.tuneValueJson);
        TuneValue<std::vector<CarDecal>>(request.tuneValueJson);
    }
    const LoginKey key = header.key.value_or(LoginKey{});
    const engine::NetOutgoingMessage once = MakeRequest(key, request);
    engine::NetBuffer again(once.Data());
    const RequestHeader header2 = RequestHeader::Read(again);
    Check(header2.type == Request::Type && header2.key == header.key);
    const Request second = Request::Read(again);
    Check(again.RemainingBits() < 8); // no whole byte left over
    Check(SameBytes(MakeRequest(key, second), once));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::NetBuffer msg(std::span<const std::uint8_t>(data, size));
    RequestHeader header;
    try {
        header = RequestHeader::Read(msg);
    } catch (const engine::NetReadError&) {
        return 0;
    }
    switch (header.type) {
    case NetMessage::AskLogin: Body<AskLogin>(msg, header); break;
    case NetMessage::RequestPlayerData: Body<RequestPlayerData>(msg, header); break;
    case NetMessage::RequestCreateCar: Body<RequestCreateCar>(msg, header); break;
    case NetMessage::RequestTuneCar: Body<RequestTuneCar>(msg, header); break;
    case NetMessage::UseThisCar: Body<UseThisCar>(msg, header); break;
    case NetMessage::RequestStartGame: Body<RequestStartGame>(msg, header); break;
    case NetMessage::RequestFinishStoryGame: Body<RequestFinishStoryGame>(msg, header); break;
    case NetMessage::RequestFinishGhostGame: Body<RequestFinishGhostGame>(msg, header); break;
    case NetMessage::RequestGhostRanking: Body<RequestGhostRanking>(msg, header); break;
    case NetMessage::RequestBindPlatform: Body<RequestBindPlatform>(msg, header); break;
    case NetMessage::RequestUpgradeCar: Body<RequestUpgradeCar>(msg, header); break;
    case NetMessage::RequestTuneEngine: Body<RequestTuneEngine>(msg, header); break;
    case NetMessage::RequestBuyItem: Body<RequestBuyItem>(msg, header); break;
    case NetMessage::RequestWatchVideoReward: Body<RequestWatchVideoReward>(msg, header); break;
    case NetMessage::RequestMedalRanking: Body<RequestMedalRanking>(msg, header); break;
    case NetMessage::RequestCarBaseData: Body<RequestCarBaseData>(msg, header); break;
    case NetMessage::RequestUnlockAchievement: Body<RequestUnlockAchievement>(msg, header); break;
    case NetMessage::RequestSetCarName: Body<RequestSetCarName>(msg, header); break;
    default: break;
    }
    return 0;
}
