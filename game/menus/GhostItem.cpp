/*
 * Fills one ghost slot from a ranking entry, draws its car into a picture and tracks which slot is
 * selected. Init copies the entry into the slot, and the selection, view and start code later read
 * that copy. Two static references are shared by the slots: the selected one and the player's own.
 * GhostSelectUI clears both before it fills the slots from a new ranking, since CheckIsMe sets
 * MeItem but does not reset it.
 */
#include "game/menus/GhostItem.h"

#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/garage/GarageManager.h"
#include "game/garage/MeshToTextureGenerator.h"
#include "game/garage/ViewCarUI.h"
#include "game/menus/GhostSelectUI.h"
#include "game/menus/LevelItem.h"
#include "game/menus/StartGameUI.h"
#include "game/net/NetManager.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace DevAroridi {

namespace {

// Falls back to 0 without a NetManager, as GhostSelectUI does for the unranked player's
// placeholder, so CheckIsMe still recognises that row.
uint32_t MyPlayerID() { return NetManager::Instance ? NetManager::Instance->loginKey.PlayerID : 0; }

} // namespace

void GhostItem::Bind() {
    // Init, Clear and OnSelect call this as well as Awake; a second pass would add the click
    // listeners twice.
    if (bound_) return;
    bound_ = true;
    engine::GameObject* self = &gameObject();
    nameTxt = &UIManager::RequireUI<engine::Text>("PlayerNameText", self);
    rankTxt = &UIManager::RequireUI<engine::Text>("RankingText", self);
    powerTxt = &UIManager::RequireUI<engine::Text>("CarPowerText", self);
    CarLevelText = &UIManager::RequireUI<engine::Text>("CarLevelText", self);
    if (auto* button = self->GetComponent<engine::Button>())
        button->onClick.AddListener(this, [this] {
            OnClick();
            SoundPlayer::PlayClickButtonSoundSmall();
        });
    rewardPreview = &UIManager::RequireUI("rewardPreview", self);
    rewardPreview->SetActive(true);
    expText = &UIManager::RequireUI<engine::Text>("expText", rewardPreview.Get());
    coinText = &UIManager::RequireUI<engine::Text>("coinText", rewardPreview.Get());
    fansText = &UIManager::RequireUI<engine::Text>("fansText", rewardPreview.Get());
    backgroundImage = self->GetComponent<engine::Image>();
    if (backgroundImage) {
        unSelectColor = backgroundImage->color();
        // The highlight takes over the background's alpha, so selecting a slot changes its color
        // but not its transparency.
        selectColor.a = unSelectColor.a;
    }
    ViewButton = &UIManager::RequireUI("garageButton", self);
    UIManager::RequireUI<engine::Button>("garageButton", self).onClick.AddListener(this, [this] { OnClickView(); });
    ViewButton->SetActive(false);
    RenderTextureImage = &UIManager::RequireUI<engine::RawImage>("RenderTextureImage", self);
}

void GhostItem::Awake() { Bind(); }

void GhostItem::CheckIsMe() {
    const auto& player = GameDataManager::Instance().MyPlayer;
    const GhostRankingItem& item = ghostTrackRecordsAndRank.ghostRankingItem;
    // The car must match as well as the player: a run with another of the player's cars counts as
    // an opponent and can be raced.
    isMe = player && item.PlayerID == MyPlayerID() && item.CarIndexPos == player->LastSelectedCar;
    if (isMe) MeItem = this;
}

void GhostItem::Init(const GhostTrackRecordsAndItem& entry) {
    Bind();
    ghostTrackRecordsAndRank = entry;
    hasEntry = true;
    gameObject().SetActive(true);
    CheckIsMe();
    GameDataManager& data = GameDataManager::Instance();
    const PlayerCarData* current = data.GetCurrentPlayerCarData();
    // A reference into the slot's own copy: overwriting it for the player's row also changes what
    // OnClickView passes on.
    CarBaseData& car = ghostTrackRecordsAndRank.ghostTrackRecord.ghostCarBaseData;
    // The player's own row shows the car as it is now.
    if (isMe && current) car = current->playerCarBaseData;

    const LocalizeManager& localize = LocalizeManager::Instance();
    nameTxt->set_text(CarUtility::GetCarName(car) + (isMe ? "(You)" : ""));
    powerTxt->set_text(localize.Translate("power", true) + std::to_string(CarUtility::GetCarPowerHP(car)));
    CarLevelText->set_text("LVL" + std::to_string(car.GhostLevel + 1));
    // Ranks count from 0 and are shown from 1: rank 0 reads "1", and the unranked placeholder's -1
    // reads "--".
    rankTxt->set_text(Rank() < 0 ? "--" : std::to_string(Rank() + 1));

    // Slots are refilled by later rankings, so the old picture is released before a new one is
    // rendered.
    ReleaseTexture();
    if (BaseCar* display = GarageManager::CreateCarForUI(car)) {
        engine::Transform& t = display->gameObject().transform();
        t.set_localPosition(engine::Vector3(0, -65, -300));
        t.set_localRotation(engine::Quaternion::Euler(0, -180, 0));
        t.set_localScale(engine::Vector3(115, 115, 115));
        MeshToTextureGenerator::Render(RenderTextureImage.Get(), &display->gameObject(), true);
    }

    if (isMe || !current) {
        rewardPreview->SetActive(false);
        expText->set_text("0");
        coinText->set_text("0");
        fansText->set_text("0");
        return;
    }
    rewardPreview->SetActive(true);
    const GhostSelectUI* screen = GhostSelectUI::Instance;
    const LevelItem* level = screen ? screen->GetSelectLevelItem() : nullptr;
    // -1 stands for unranked, and is also used when the level has no buffered ranking.
    const int myRank = level && level->ghostRankingBufferData ? level->ghostRankingBufferData->myRank : -1;
    const auto& reward =
        CommonUtility::GetGameFinishReward(true, current->playerCarBaseData.GhostLevel, myRank, car.GhostLevel, Rank(),
                                           ConfigFileManager::Instance().GetMatchExpAndGoldReward());
    expText->set_text(std::to_string(reward.addExp));
    coinText->set_text(std::to_string(reward.addGold));
    fansText->set_text(std::to_string(reward.addFansCount));
}

void GhostItem::Clear() {
    Bind();
    // A hidden slot must not stay selected, or the start action would race its emptied entry.
    if (currentSelectedItem.Get() == this) Unselect();
    ghostTrackRecordsAndRank = {};
    hasEntry = false;
    isMe = false;
    ReleaseTexture();
    gameObject().SetActive(false);
}

void GhostItem::ReleaseTexture() {
    if (!RenderTextureImage) return;
    if (auto texture = MeshToTextureGenerator::ImageRenderTexture(RenderTextureImage.Get())) {
        MeshToTextureGenerator::Release(texture);
        // Detached so that the image does not keep pointing at the released texture.
        RenderTextureImage->set_texture(nullptr);
    }
}

void GhostItem::Unselect() {
    if (backgroundImage) backgroundImage->set_color(unSelectColor);
    if (ViewButton) ViewButton->SetActive(false);
    if (GhostSelectUI::Instance) GhostSelectUI::Instance->ShowPrepareBattleButton(false);
    if (currentSelectedItem.Get() == this) currentSelectedItem = nullptr;
}

void GhostItem::OnSelect() {
    Bind();
    // The old slot goes first, since its Unselect hides the battle button that the code below may
    // show again. Clicking the selected slot again passes through the same steps and ends
    // selected.
    if (GhostItem* selected = currentSelectedItem.Get()) selected->Unselect();
    if (backgroundImage) backgroundImage->set_color(selectColor);
    ViewButton->SetActive(true);
    // The player's own run is never raced.
    if (!isMe && GhostSelectUI::Instance) GhostSelectUI::Instance->ShowPrepareBattleButton(true);
    currentSelectedItem = this;
}

void GhostItem::OnClick() { OnSelect(); }

void GhostItem::OnClickView() {
    if (!StartGameUI::Instance) return;
    // The callback captures nothing and looks GhostSelectUI up when it runs, so it does not depend
    // on this slot still existing.
    if (ViewCarUI* view = StartGameUI::Instance->GetViewCarUI())
        view->Show(ghostTrackRecordsAndRank.ghostTrackRecord.ghostCarBaseData, [] {
            if (GhostSelectUI::Instance) GhostSelectUI::Instance->BackToSelectGhost();
        });
    SoundPlayer::PlayClickButtonSoundBig();
}

} // namespace DevAroridi
