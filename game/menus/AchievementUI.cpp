/*
 * Builds the achievement list from the configured achievements and the progress made on them. Show
 * deletes the old rows and, when opening, clones the inactive template once per configuration
 * entry; an AchievementUIItem on the clone fills in its texts. Opening hides the front end's
 * current screen and closing brings it back, so Show(true) and Show(false) belong in pairs.
 */
#include "game/menus/AchievementUI.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/frame/Utility.h"
#include "game/menus/StartGameUI.h"
#include "game/services/AchievementManager.h"
#include "game/ui/UIManager.h"

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace DevAroridi {

engine::SingleInstance<AchievementUI> AchievementUI::Instance;

AchievementUI* AchievementUI::GetInstance() {
    // The UI root is needed only for the first creation; later calls return the kept instance, and
    // Init then leaves at once.
    if (!Instance && UIManager::GetUIRoot()) Instance = &UIManager::AttachOverlay<AchievementUI>("AchievementUI");
    if (Instance) Instance->Init();
    return Instance;
}

void AchievementUI::Init() {
    if (haveInit_) return;
    haveInit_ = true;
    Instance = this;
    ItemTemplate = &UIManager::RequireUI("ItemTemplate", &gameObject());
    ItemTemplate->SetActive(false);
    UIManager::RequireUI<engine::Button>("ReturnButton", &gameObject()).onClick.AddListener(this, [this] { Close(); });
}

void AchievementUI::Close() {
    SoundPlayer::PlayCancelSound();
    Show(false);
}

// The template sits beside its clones under the same parent, so it is skipped here; without it
// Show would have nothing left to clone.
void AchievementUI::RemoveRows() {
    for (engine::Transform* child : Utility::GetAllChild(ItemTemplate->transform().parent()))
        if (&child->gameObject() != ItemTemplate.Get()) engine::DestroyImmediate(&child->gameObject());
}

void AchievementUI::Show(bool show) {
    gameObject().SetActive(show);
    RemoveRows();
    if (show) {
        if (StartGameUI::Instance) StartGameUI::Instance->HideCurrentUI();
        const size_t count = ConfigFileManager::Instance().GetAchievementConfigs().size();
        // The rows are made anew at each opening, so they show the progress as it stands then.
        for (size_t i = 0; i < count; ++i) {
            engine::GameObject* row = engine::Instantiate(ItemTemplate.Get(), ItemTemplate->transform().parent());
            row->SetActive(true);
            row->transform().set_localScale(engine::Vector3::one);
            row->AddComponent<AchievementUIItem>()->Init(static_cast<int>(i));
        }
    } else if (StartGameUI::Instance) {
        StartGameUI::Instance->ShowCurrentUI();
    }
    if (StartGameUI::Instance) StartGameUI::Instance->HideMoneyAndFuelButton(show);
}

// The one index picks the configuration entry and is also cast to AchievementType, so the entries
// must stand in the order of that enum. An index outside the list makes at() throw.
void AchievementUIItem::Init(int achievementIndex) {
    const AchievementConfig& config =
        ConfigFileManager::Instance().GetAchievementConfigs().at(static_cast<size_t>(achievementIndex));
    const AchievementInfo info =
        AchievementManager::Instance().GetAchievementInfo(static_cast<AchievementType>(achievementIndex));
    const LocalizeManager& localize = LocalizeManager::Instance();
    engine::GameObject* self = &gameObject();
    UIManager::RequireUI<engine::Text>("achieveName", self).set_text(localize.Translate(config.Title));
    UIManager::RequireUI<engine::Text>("progressText", self)
        .set_text(std::to_string(info.progress) + "/" + std::to_string(config.Number));
    UIManager::RequireUI<engine::Text>("coinCount", self).set_text(std::to_string(config.RewardCoin));
    UIManager::RequireUI<engine::Text>("achieveDesc", self).set_text(localize.Translate(config.Desc));
    if (!info.unlock) {
        UIManager::RequireUI<engine::Image>("ImageAchivementIcon", self).set_color(engine::Color(0.1f, 0.1f, 0.1f, 1));
        if (auto* bg = self->GetComponent<engine::Image>()) bg->set_color(engine::Color(0.4f, 0.4f, 0.4f, 1));
    }
}

} // namespace DevAroridi
