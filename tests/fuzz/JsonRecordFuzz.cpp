// The JSON record reader on the records that come from outside: what the server sends (the
// player data with its cars, lists and track maps; rankings; the match ticket; the daily
// counters) and what a client sends (paints and decals). Each input is read as every one of
// them. Whatever reads must write, read back equal and write the same text again.
#include "tests/fuzz/FuzzSupport.h"

#include "game/data/CarDecal.h"
#include "game/data/CarPaint.h"
#include "game/data/GhostTrackRecordsAndItem.h"
#include "game/data/MedalRankingItem.h"
#include "game/data/PlayerData.h"
#include "game/data/ServerPlayerBackground.h"
#include "game/data/StartGameServerData.h"

#include "engine/json/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace DevAroridi;
using fuzz::Check;

template <class T>
void RoundTrip(const engine::Json& tree) {
    T first{};
    try {
        first = engine::FromJsonTree<T>(tree);
    } catch (const engine::JsonError&) {
        return; // refused with a reason: what a bad record should get
    }
    const std::string text = engine::ToJson(first);
    T second{};
    try {
        second = engine::FromJson<T>(text);
    } catch (const engine::JsonError&) {
        Check(false); // it wrote what it cannot read
    }
    Check(second == first);
    Check(engine::ToJson(second) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Json tree;
    try {
        tree = engine::ParseJson(fuzz::Text(data, size));
    } catch (const engine::JsonError&) {
        return 0;
    }
    RoundTrip<PlayerData>(tree);
    RoundTrip<PlayerCarData>(tree);
    RoundTrip<CarBaseData>(tree);
    RoundTrip<ServerPlayerBackground>(tree);
    RoundTrip<StartGameServerData>(tree);
    RoundTrip<std::vector<GhostTrackRecordsAndItem>>(tree);
    RoundTrip<std::vector<MedalRankingItem>>(tree);
    RoundTrip<std::optional<CarPaint>>(tree);
    RoundTrip<std::vector<CarDecal>>(tree);
    return 0;
}
