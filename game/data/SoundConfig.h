#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// One sound of "Configs/SoundConfigs"; its array position is the sound index.
struct SoundConfig {
    int32_t index = 0;
    std::string Desc;
    std::string path;        // resource path of the clip, as written
    float volume = 0;        // 0 to 1
    int32_t repeatCount = 1; // plays of a music track in a row in a music list

    bool operator==(const SoundConfig&) const = default;
};
ENGINE_JSON_RECORD(SoundConfig, index, Desc, path, volume, repeatCount)

} // namespace DevAroridi
