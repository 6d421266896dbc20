#include "game/boot/LayerHooks.h"

#include "game/garage/GarageReplies.h"
#include "game/menus/MenuReplies.h"
#include "game/race/RaceReplies.h"
#include "game/services/ServiceReplies.h"

namespace DevAroridi {

void RegisterLayerHooks() {
    // Bottom up. Each reply event has its subscribers in one layer, which keeps their order.
    RegisterServiceReplies();
    RegisterGarageReplies();
    RegisterRaceReplies();
    RegisterMenuReplies();
}

} // namespace DevAroridi
