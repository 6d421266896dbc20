/*
 * Defines the static handle that the section layout's Awake fills in.
 */
#include "game/track/LevelSectionsInfo.h"

namespace DevAroridi {

engine::SingleInstance<LevelSectionsInfo> LevelSectionsInfo::Instance;

} // namespace DevAroridi
