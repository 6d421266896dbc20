#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// The game server's address ("Configs/GameServerConfig").
struct GameServerConfig {
    std::string ServerDomainName; // host name or address
    int32_t ServerPort = 0;       // UDP port

    bool operator==(const GameServerConfig&) const = default;
};
ENGINE_JSON_RECORD(GameServerConfig, ServerDomainName, ServerPort)

} // namespace DevAroridi
