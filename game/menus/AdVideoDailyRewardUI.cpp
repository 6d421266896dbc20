/*
 * Lists the coin videos left for today by comparing the length of the configured reward list with
 * the player's count of watched ones. Show swaps the overlay with the front end's current screen
 * and, on opening, has InitAdItemsUI rebuild the rows; a refresh runs the same rebuild. Init must
 * have run before, because the rebuild clones the template found there.
 */
#include "game/menus/AdVideoDailyRewardUI.h"

#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/StringFormat.h"
#include "game/frame/Utility.h"
#include "game/menus/AdRewardItem.h"
#include "game/menus/StartGameUI.h"
#include "game/ui/UIManager.h"

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace DevAroridi {

engine::SingleInstance<AdVideoDailyRewardUI> AdVideoDailyRewardUI::Instance;

AdVideoDailyRewardUI* AdVideoDailyRewardUI::GetInstance() {
    if (!Instance && UIManager::GetUIRoot())
        Instance = &UIManager::AttachOverlay<AdVideoDailyRewardUI>("AdVideoDailyRewardUI");
    if (Instance) Instance->Init();
    return Instance;
}

void AdVideoDailyRewardUI::Init() {
    if (haveInit_) return;
    haveInit_ = true;
    Instance = this;
    seeYouInfo = &UIManager::RequireUI<engine::Text>("SeeYouInfo", &gameObject());
    ItemTemplate = &UIManager::RequireUI("ItemTemplate", &gameObject());
    ItemTemplate->SetActive(false);
    UIManager::RequireUI<engine::Button>("ReturnButton", &gameObject()).onClick.AddListener(this, [this] {
        Show(false);
    });
}

void AdVideoDailyRewardUI::Show(bool show) {
    gameObject().SetActive(show);
    if (StartGameUI* frontEnd = StartGameUI::Instance) {
        if (show) frontEnd->HideCurrentUI();
        else frontEnd->ShowCurrentUI();
        frontEnd->HideMoneyAndFuelButton(show);
    }
    // Closing leaves the old rows in place; the next opening replaces them.
    if (show) InitAdItemsUI();
}

void AdVideoDailyRewardUI::InitAdItemsUI() {
    engine::Transform* parent = ItemTemplate->transform().parent();
    for (engine::Transform* child : Utility::GetAllChild(parent))
        if (&child->gameObject() != ItemTemplate.Get()) engine::DestroyImmediate(&child->gameObject());
    const GameDataManager& data = GameDataManager::Instance();
    const int n = static_cast<int>(ConfigFileManager::Instance().GetGamePlayConfig().LookADRewardMoney.size());
    // The server's count, kept within the day's videos (a bad count must not index past them).
    const int w = std::clamp(data.PlayerBackground ? data.PlayerBackground->LookADRewardToday : 0, 0, n);
    // With n = 5 and w = 2 the rows stand for videos 2, 3 and 4, and only video 2 gets a watch
    // button. Without a player no row is made, as the coin amount is worked out from the player's
    // data.
    for (int i = 0; data.MyPlayer && w + i < n; ++i) {
        engine::GameObject* row = engine::Instantiate(ItemTemplate.Get(), parent);
        row->SetActive(true);
        row->transform().set_localScale(engine::Vector3::one);
        row->AddComponent<AdRewardItem>()->Init(w + i, i == 0,
                                                CommonUtility::GetVideoRewardCoin(w + i, *data.MyPlayer));
    }
    // With w = n = 5 the loop above made no row, and the text gives the time until tomorrow
    // instead.
    const bool noneLeft = w >= n;
    seeYouInfo->gameObject().SetActive(noneLeft);
    if (noneLeft)
        seeYouInfo->set_text(
            StringFormat(LocalizeManager::Instance().Translate("moreVideo", true), Utility::GetTimeStringToTomorrow()));
}

} // namespace DevAroridi
