#pragma once
// Computer-driven ghost players, so that a new player finds rivals on every track: each has one
// car and a recorded run on every track of the configuration, the fastest with the strongest
// car and the highest level, the slowest a beginner.
#include "server/ServerContext.h"

#include <string>

namespace streetrace::server {

class BotSeeder {
public:
    static constexpr int DefaultBotCount = 12;

    // Makes sure `count` bots exist, each with its run on every track; what exists is kept as it
    // is, so running it at every start-up adds only what a new track or a larger count needs.
    // Returns the number of runs added.
    static int Seed(ServerContext& context, int count = DefaultBotCount);

    // The identity of bot `n` (counted from 0) under AccountHandlers::BotPlatform.
    static std::string Identity(int n) { return "bot-" + std::to_string(n); }
    // Bot n's time on a track with time limit `limit` seconds: from 58% of the limit for bot 0
    // to 90% for the last one.
    static float RunTime(int n, int count, int track, float limit);
};

} // namespace streetrace::server
