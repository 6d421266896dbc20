/*
 * Shows the medal ranking as an overlay on the front end. Opening it hides the menus beneath, then
 * either redraws the last reply or requests a new one; the reply comes in through SetRankingData,
 * which stores it, corrects the player's place and fills the rows. Closing brings the menus back.
 * Rows are copies of one template and are refilled on each draw, so whatever a row keeps about its
 * car must be reset in its Init.
 */
#include "game/menus/MedalRankingUI.h"

#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/frame/StringFormat.h"
#include "game/menus/ModeSelectUI.h"
#include "game/menus/StartGameUI.h"
#include "game/net/NetHelper.h"
#include "game/net/NetManager.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace DevAroridi {

engine::SingleInstance<MedalRankingUI> MedalRankingUI::Instance;

namespace {

// Both parts must match, since another car of the same player is also a different entry. Without a
// NetManager the player's ID counts as 0.
bool IsMyCar(uint32_t playerID, uint8_t carIndexPos) {
    const auto& player = GameDataManager::Instance().MyPlayer;
    const uint32_t me = NetManager::Instance ? NetManager::Instance->loginKey.PlayerID : 0;
    return player && playerID == me && carIndexPos == player->LastSelectedCar;
}

} // namespace

MedalRankingUI* MedalRankingUI::GetInstance() {
    if (!Instance && UIManager::GetUIRoot()) Instance = &UIManager::AttachOverlay<MedalRankingUI>("MedalRankingUI");
    // Called on every access; the haveInit_ guard makes repeats harmless and keeps the return
    // button from getting a second listener.
    if (Instance) Instance->Init();
    return Instance;
}

void MedalRankingUI::Init() {
    if (haveInit_) return;
    haveInit_ = true;
    Instance = this;
    MyRankingText = &UIManager::RequireUI<engine::Text>("MyRankingText", &gameObject());
    rankingItemTemplate = &UIManager::RequireUI("RankingItem", &gameObject());
    rankingItemTemplate->SetActive(false);
    UIManager::RequireUI<engine::Button>("ReturnButton", &gameObject()).onClick.AddListener(this, [this] { Close(); });
}

void MedalRankingUI::Close() {
    SoundPlayer::PlayCancelSound();
    Show(false);
}

void MedalRankingUI::Show(bool show) {
    gameObject().SetActive(show);
    StartGameUI* frontEnd = StartGameUI::Instance;
    if (!show) {
        // Undoes the steps of opening; the money and fuel buttons are handled last in both
        // directions.
        if (frontEnd) frontEnd->ShowCurrentUI();
        if (ModeSelectUI::Instance) ModeSelectUI::Instance->EnterModeSelect();
        if (frontEnd) frontEnd->HideMoneyAndFuelButton(false);
        return;
    }
    if (ModeSelectUI::Instance) ModeSelectUI::Instance->ExitModeSelect();
    if (frontEnd) frontEnd->HideCurrentUI();
    const auto& player = GameDataManager::Instance().MyPlayer;
    const int car = player ? player->LastSelectedCar : 0;
    // A reply 20 s old for the same car is redrawn without a request. The initial lastDataTime of
    // -1 fails the first test, so the first opening asks the server.
    if (lastDataTime >= 0 && lastShowCarIndexPos == car &&
        engine::Time::realtimeSinceStartup() - lastDataTime <= refreshTime) {
        InitRankingItems(rankingItems, MyRank, maxRankCout);
    } else {
        NetHelper::RequestMedalRanking(static_cast<uint8_t>(car));
        lastShowCarIndexPos = car;
    }
    if (frontEnd) frontEnd->HideMoneyAndFuelButton(true);
}

void MedalRankingUI::SetRankingData(const std::vector<MedalRankingItem>& items, int32_t myRank, int32_t maxRank) {
    lastDataTime = engine::Time::realtimeSinceStartup();
    rankingItems = items;
    MyRank = myRank;
    maxRankCout = maxRank;
    // Must follow the assignment of MyRank, which would otherwise overwrite the place found in the
    // list.
    FixMyRanking(items);
    InitRankingItems(rankingItems, MyRank, maxRankCout);
}

void MedalRankingUI::FixMyRanking(const std::vector<MedalRankingItem>& items) {
    for (size_t i = 0; i < items.size(); ++i)
        if (IsMyCar(items[i].PlayerID, items[i].CarIndexPos)) {
            // Places are zero-based: the player's car in the fifth row gives 4, shown as 5. With
            // no match the server's number stays.
            MyRank = static_cast<int>(i);
            return;
        }
}

void MedalRankingUI::InitRankingItems(const std::vector<MedalRankingItem>& items, int myRank, int maxRank) {
    // Only the shortfall is created: 20 rows for a list of 30 adds 10.
    while (currentUIItems.size() < items.size()) {
        engine::GameObject* row =
            engine::Instantiate(rankingItemTemplate.Get(), rankingItemTemplate->transform().parent());
        row->transform().set_localScale(engine::Vector3::one);
        row->SetActive(true);
        currentUIItems.push_back(row->AddComponent<RankingUIItem>());
    }
    // Surplus rows from a longer earlier list are hidden and kept for reuse.
    for (size_t i = items.size(); i < currentUIItems.size(); ++i) currentUIItems[i]->gameObject().SetActive(false);
    for (size_t i = 0; i < items.size(); ++i) {
        currentUIItems[i]->gameObject().SetActive(true);
        currentUIItems[i]->Init(items[i], static_cast<int>(i));
    }
    // A negative rank means no known place, so with a maxRank of 500 the text reads ">500"; rank 4
    // reads "5".
    const std::string place = myRank < 0 ? ">" + std::to_string(maxRank) : std::to_string(myRank + 1);
    MyRankingText->set_text(StringFormat(LocalizeManager::Instance().Translate("myRankingIs"), place));
}

void RankingUIItem::Awake() { Bind(); }

void RankingUIItem::Bind() {
    // Awake and Init both come here, in either order; the guard stops a second click listener,
    // which would open the garage twice per click.
    if (bound_) return;
    bound_ = true;
    engine::GameObject* self = &gameObject();
    ranking = &UIManager::RequireUI<engine::Text>("RankingText", self);
    level = &UIManager::RequireUI<engine::Text>("LvlText", self);
    nameText = &UIManager::RequireUI<engine::Text>("NameText", self);
    medalCount = &UIManager::RequireUI<engine::Text>("MedalCountText", self);
    visitButton = &UIManager::RequireUI("VisitButton", self);
    UIManager::RequireUI<engine::Button>("VisitButton", self).onClick.AddListener(this, [this] { OnVisitGarage(); });
    bg = self->GetComponent<engine::Image>();
}

void RankingUIItem::Init(const MedalRankingItem& item, int itemIndex) {
    Bind();
    rankingItem = item;
    ranking->set_text(std::to_string(itemIndex + 1) + ".");
    level->set_text("LV" + std::to_string(item.carLevel + 1));
    nameText->set_text(CarUtility::GetCarName(item.name));
    medalCount->set_text(std::to_string(item.MedalCount));
    // Odd indexes get the darker shade, so neighbouring rows stay distinguishable.
    if (bg)
        bg->set_color(itemIndex % 2 == 1 ? engine::Color(98 / 255.0f, 94 / 255.0f, 75 / 255.0f, 1)
                                         : engine::Color(131 / 255.0f, 126 / 255.0f, 95 / 255.0f, 1));
    // Set on every fill, because a reused row may have held the player's own car before.
    visitButton->SetActive(!IsMyCar(item.PlayerID, item.CarIndexPos));
    lastGetCarBaseData.reset();
    // These switch the overlay object directly instead of calling Show, so a garage visit neither
    // brings the menus back nor sends a ranking request. They look the overlay up when run and do
    // nothing if it is gone.
    beforeAct = [] {
        if (MedalRankingUI::Instance) MedalRankingUI::Instance->gameObject().SetActive(false);
    };
    returnAct = [] {
        if (MedalRankingUI::Instance) MedalRankingUI::Instance->gameObject().SetActive(true);
    };
}

void RankingUIItem::OnVisitGarage() { OnVisit(rankingItem.PlayerID, rankingItem.CarIndexPos); }

} // namespace DevAroridi
