/*
 * Defines the static handle that the level's Awake fills in.
 */
#include "game/track/LevelInfo.h"

namespace DevAroridi {

engine::SingleInstance<LevelInfo> LevelInfo::Instance;

} // namespace DevAroridi
