#pragma once
#include <cstdint>

namespace DevAroridi {

// Connection settings the client shares with the game server. The identifier and the hail text
// keep stray programs out of the server; they are not secrets and grant no access.
struct CommonDefine {
    // The reliable-UDP library's application identifier (ten ASCII characters).
    static constexpr const char* AppIdentifier = "StreetRace";
    // The only field of the connect request's hail message (eleven ASCII characters).
    static constexpr const char* HailText = "Hello racer";
    // Seconds; the library's ping interval and connection time-out.
    static constexpr float PingInterval = 120.0f;
    static constexpr float ConnectionTimeOut = 150.0f;

    // Declared for the server's side; the client takes its port from "Configs/GameServerConfig".
    static constexpr int GameServerPort = 8100;
    static constexpr int MaxConnection = 1000000;
    static constexpr int MaxFPS = 60;
};

} // namespace DevAroridi
