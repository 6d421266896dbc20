/*
 * Fills the ghost records with runs of computer players. Each bot is found by an identity made
 * from its number, or created with one car, and then gets a run on each track where it has none,
 * so seeding again adds only what is missing. Bot 0 is the fastest, and both car level and run
 * time follow from the bot's number.
 */
#include "server/BotSeeder.h"

#include "server/AccountHandlers.h"
#include "server/CarProgress.h"
#include "server/PlayerState.h"

#include "game/data/ConfigFileManager.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace streetrace::server {

using namespace DevAroridi;

namespace {

constexpr CarPaint kPalette[] = {
    {200, 30, 30, 255, 120},  {30, 90, 200, 255, 160}, {240, 200, 20, 255, 60}, {20, 20, 20, 255, 200},
    {230, 230, 230, 255, 90}, {40, 160, 70, 255, 140}, {250, 120, 0, 255, 100}, {120, 40, 170, 255, 180},
};

// Names repeat once the list is used up: with 50 names, bot 50 is called like bot 0. The empty
// case must return first, or the remainder would divide by zero.
std::string BotName(int n) {
    const std::vector<std::string>& names = ConfigFileManager::Instance().GetNameList();
    if (names.empty()) return "Bot " + std::to_string(n + 1);
    return names[static_cast<std::size_t>(n) % names.size()];
}

// Bot n's car: better models and higher levels for the faster bots.
PlayerCarData BotCar(const GameRules& rules, int n, int count) {
    // With 20 bots, bot 0 asks for level 38 and bot 19 gets 0, before the cap.
    const int level = std::min((count - 1 - n) * 2, rules.MaxCarLevel());
    const int models = static_cast<int>(rules.CarList().size());
    // One model further for every six levels, so level 13 gives index 2. The car list must not be
    // empty, or the index would be -1.
    const auto carIndex = static_cast<std::uint16_t>(std::min(models - 1, level / 6));
    PlayerCarData car = CarProgress::NewCar(rules, carIndex, kPalette[n % std::size(kPalette)]);
    CarBaseData& base = car.playerCarBaseData;
    base.GhostLevel = static_cast<std::uint8_t>(level);
    const int steps = std::min(level, rules.PowerAndHandle().MaxPowerAndHandleLevel);
    // Starts from an even split, rounded up (4 of 7 steps), and lowers power until the rules
    // accept it. If no split fits, the car keeps the levels NewCar gave it.
    int power = (steps + 1) / 2;
    while (power > 0 && !rules.ValidPowerSplit(steps, power)) --power;
    if (rules.ValidPowerSplit(steps, power)) {
        base.PowerAndHandleLevel = static_cast<std::uint8_t>(steps);
        base.PowerDistLevel = static_cast<std::uint8_t>(power);
    }
    // Bot 3 of 20 at level 32 gets 32 * 12 + 17 = 401 medals.
    base.MedalCount = static_cast<std::uint32_t>(level * 12 + (count - n));
    base.playerName = BotName(n);
    CarProgress::OpenTracksForLevel(car, rules);
    return car;
}

} // namespace

float BotSeeder::RunTime(int n, int count, int track, float limit) {
    // Runs from 0.58 of the limit for bot 0 to 0.90 for the last; a single bot skips the division
    // by zero.
    const float share = 0.58f + 0.32f * (count > 1 ? static_cast<float>(n) / static_cast<float>(count - 1) : 0.0f);
    // A little spread per track so that the tracks do not all read alike; whole milliseconds.
    const float jitter = static_cast<float>((n * 7 + track * 3) % 10) * 0.137f;
    // Limit 100, bot 5 of 11, track 2: share 0.74 and jitter 0.137 give 74.137.
    return std::round((limit * share + jitter) * 1000.0f) / 1000.0f;
}

int BotSeeder::Seed(ServerContext& context, int count) {
    ServerStore& store = context.store;
    const GameRules& rules = context.rules;
    int added = 0;
    // One transaction spans all bots and is committed once, after the loop.
    Transaction transaction(store.Db());
    for (int n = 0; n < count; ++n) {
        const std::string identity = Identity(n);
        std::optional<PlayerState> bot;
        if (const auto found = store.FindPlayerByIdentity(AccountHandlers::BotPlatform, identity)) {
            bot = PlayerState::Load(store, *found);
        } else {
            bot = PlayerState::Create(context, true);
            store.AddIdentity(AccountHandlers::BotPlatform, identity, bot->playerId);
            bot->data.OwnCars.push_back(BotCar(rules, n, count));
            bot->Save(store);
        }
        // A bot that did not load or owns no car is passed over, since front() needs an element.
        if (!bot || bot->data.OwnCars.empty()) continue;
        const CarBaseData& car = bot->data.OwnCars.front().playerCarBaseData;
        for (std::size_t track = 0; track < rules.Tracks().size(); ++track) {
            const int t = static_cast<int>(track);
            // Existing runs stay, even when a different count would now give another time.
            if (store.FindGhostRecord(t, bot->playerId, 0)) continue;
            const float time = RunTime(n, count, t, static_cast<float>(rules.Tracks()[track].Time));
            store.SaveGhostRecord(t, {bot->playerId, 0, time, car}, ServerContext::NowSeconds());
            ++added;
        }
    }
    transaction.Commit();
    if (added > 0) engine::Log::Info("Seeded " + std::to_string(added) + " ghost runs of computer players");
    return added;
}

} // namespace streetrace::server
