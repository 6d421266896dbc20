/*
 * Handles three player requests: buying an item, claiming a coin video and claiming an
 * achievement. Each handler runs its checks first and returns the reply without setting ok when
 * one fails, so a refusal leaves the player's gold, lists and counters as they were. After the
 * checks it changes the PlayerState in memory and fills the reply from it; nothing here writes to
 * the database. The daily counters and the owned lists decide what later requests may still get.
 */
#include "server/StoreHandlers.h"

#include "server/CarProgress.h"

#include "game/data/CommonUtility.h"
#include "game/data/RewardType.h"

#include <algorithm>

namespace streetrace::server {

using namespace DevAroridi;

namespace {

bool Owns(const std::vector<std::uint8_t>& list, std::uint8_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The list of a part kind in what a car owns, or nullptr for a type that is no part.
std::vector<std::uint8_t>* PartList(OwnedCarParts& parts, RewardType type) {
    // The pointer leads into the car's own data, so what BuyItem appends through it is owned at
    // once.
    switch (type) {
    case RewardType::BodyPart: return &parts.bodys;
    case RewardType::WheelPart: return &parts.wheels;
    case RewardType::SpoilerPart: return &parts.Spoilers;
    case RewardType::HoodPart: return &parts.Hoods;
    case RewardType::UnderLightPart: return &parts.UnderLights;
    default: return nullptr;
    }
}

// Whether the model has a part at `index` (the under-light is off, 0, or on, 1).
bool ModelHasPart(const GameRules& rules, const CarData& model, RewardType type, int index) {
    // Expects an index that is not negative, which BuyItem has checked: the under-light case has
    // no lower bound of its own. With three body parts configured, 0 to 2 pass and 3 fails. Wheels
    // are looked up in a table shared by all models.
    switch (type) {
    case RewardType::BodyPart: return static_cast<std::size_t>(index) < model.BodyPartsConfig.size();
    case RewardType::WheelPart: return rules.Wheels().count(index) != 0;
    case RewardType::SpoilerPart: return static_cast<std::size_t>(index) < model.SpoilerPartsConfig.size();
    case RewardType::HoodPart: return static_cast<std::size_t>(index) < model.HoodPartsConfig.size();
    case RewardType::UnderLightPart: return index <= 1;
    default: return false;
    }
}

} // namespace

ResponseBuyItem StoreHandlers::BuyItem(PlayerState& player, const RequestBuyItem& request) {
    ResponseBuyItem reply;
    const GamePlayServerConfig& config = context_.rules.GamePlay();
    PlayerData& data = player.data;
    ServerPlayerBackground& counters = player.background.counters;
    const auto type = static_cast<RewardType>(request.itemType);
    const std::int32_t param = request.itemParam;
    std::uint32_t price = 0;
    PlayerCarData* car = nullptr; // the car whose record goes back, for what a car owns

    if (request.itemType == static_cast<int>(RewardType::Fuel)) {
        if (param != 0 || data.Fuel >= config.InitFuel) return reply;
        // Priced by the count before this purchase: with 2 bought today the price is asked for 2,
        // then the counter becomes 3.
        price = CommonUtility::GetBuyFuelPrice(counters.BuyFuelCountToday, config);
        if (data.Gold < price) return reply;
        data.Fuel = config.InitFuel;
        ++counters.BuyFuelCountToday;
    } else if (request.itemType == static_cast<int>(RewardType::RateAppReward)) {
        if (param != 0 || counters.HaveRateAPP) return reply;
        counters.HaveRateAPP = true;
        // A negative configured reward counts as 0 here, as the cast to unsigned would make it a
        // huge sum. The price stays 0, so the subtraction at the end takes nothing.
        data.Gold = CarProgress::AddClamped(data.Gold, static_cast<std::uint64_t>(std::max(0, config.RateRewardMoney)));
    } else {
        car = player.Car(request.carSlot);
        // The range check must precede the narrowing to a byte, where 256 would turn into item 0.
        if (car == nullptr || param < 0 || param > 255) return reply;
        const auto index = static_cast<std::uint8_t>(param);
        std::vector<std::uint8_t>* list = nullptr;
        if (request.itemType == static_cast<int>(RewardType::RacingTrack)) {
            if (!context_.rules.HasTrack(param)) return reply;
            list = &car->OwnedRacingTrack;
            price = CommonUtility::GetUnlockRacingTrackPrice(param);
        } else if (request.itemType == static_cast<int>(RewardType::DecalGroup)) {
            if (static_cast<std::size_t>(param) >= context_.rules.DecalGroups().size()) return reply;
            list = &car->ownCarParts.DecalGroups;
            price = CommonUtility::GetTunePartUnlockPrice(request.itemType, param);
        } else {
            // An item type outside 0 to 255 is refused on its raw number, so the cast made above
            // can't let it pass as a part kind.
            list = request.itemType >= 0 && request.itemType <= 255 ? PartList(car->ownCarParts, type) : nullptr;
            const CarData& model = context_.rules.CarModel(car->playerCarBaseData.carIndex);
            if (list == nullptr || !ModelHasPart(context_.rules, model, type, param)) return reply;
            price = CommonUtility::GetTunePartUnlockPrice(request.itemType, param);
        }
        // Last check for tracks, decal groups and parts alike. It keeps duplicates out of the
        // list, and gold equal to the price is enough, leaving 0.
        if (Owns(*list, index) || data.Gold < price) return reply;
        list->push_back(index);
    }

    // Can't go below zero: each priced branch has compared gold with the price.
    data.Gold -= price;
    reply.ok = true;
    reply.carSlot = request.carSlot;
    // Copied after the purchase, so the record sent back already lists the new item.
    if (car != nullptr) reply.car = *car;
    reply.gold = data.Gold;
    reply.fuel = data.Fuel;
    reply.itemType = request.itemType;
    return reply;
}

ResponseWatchVideoReward StoreHandlers::WatchVideoReward(PlayerState& player, const RequestWatchVideoReward&) {
    ResponseWatchVideoReward reply;
    ServerPlayerBackground& counters = player.background.counters;
    const GamePlayServerConfig& config = context_.rules.GamePlay();
    const std::int32_t n = counters.LookADRewardToday;
    // The count of videos rewarded today is also the index of the next reward. With five
    // configured, counts 0 to 4 pay and 5 is refused.
    if (n < 0 || static_cast<std::size_t>(n) >= config.LookADRewardMoney.size()) return reply;
    reply.coins = CommonUtility::GetVideoRewardCoin(n, player.data, config);
    player.data.Gold = CarProgress::AddClamped(player.data.Gold, reply.coins);
    ++counters.LookADRewardToday;
    reply.ok = true;
    return reply;
}

ResponseUnlockAchievement StoreHandlers::UnlockAchievement(PlayerState& player,
                                                           const RequestUnlockAchievement& request) {
    ResponseUnlockAchievement reply;
    const auto& achievements = context_.rules.Achievements();
    const std::uint8_t type = request.achievementType;
    // The size check also guards the table lookup below, and the ownership check makes each
    // achievement pay once.
    if (type >= achievements.size() || Owns(player.data.achievements, type)) return reply;
    player.data.achievements.push_back(type);
    reply.coins = static_cast<std::uint32_t>(std::max(0, achievements[type].RewardCoin));
    player.data.Gold = CarProgress::AddClamped(player.data.Gold, reply.coins);
    reply.ok = true;
    reply.index = type;
    return reply;
}

} // namespace streetrace::server
