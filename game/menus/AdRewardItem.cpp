/*
 * Fills a row with its video's coin amount and, if the row may be watched, links its button to the
 * reward video.
 */
#include "game/menus/AdRewardItem.h"

#include "game/frame/LocalizeManager.h"
#include "game/net/NetHelper.h"
#include "game/services/AdManager.h"
#include "game/ui/UIManager.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace DevAroridi {

void AdRewardItem::Init(int videoIndex, bool canWatch, uint32_t reward) {
    index = videoIndex;
    auto& button = UIManager::RequireUI<engine::Button>("Button", &gameObject());
    button.gameObject().SetActive(canWatch);
    if (canWatch) button.onClick.AddListener(this, [this] { OnWatch(); });
    UIManager::RequireUI<engine::Text>("itemName", &gameObject())
        .set_text(std::to_string(reward) + " " + LocalizeManager::Instance().Translate("coin", true));
    UIManager::RequireUI<engine::Text>("itemCount", &gameObject()).set_text(std::to_string(reward));
}

// The request goes out only for a finished video: the advert manager runs the call-back then.
void AdRewardItem::OnWatch() {
    // The call-back captures nothing, so it does not depend on this row still existing when the
    // video ends. The request names neither the video nor the amount.
    AdManager::PlayRewardVideo([] { NetHelper::RequestWatchVideoReward(); });
}

} // namespace DevAroridi
