/*
 * Lists the current car's race events from the last entry back to the first and stores the last
 * entry's time as seen. Show writes that mark, HaveNewLog compares it with the newest entry, and
 * Close has the main menu refresh its badge. The rows are copies of a hidden template, each with a
 * RacingMessageItem that builds the text and opens the rival's garage when the link is clicked.
 * The item's two callbacks put the menus away for that visit and bring them back.
 */
#include "game/menus/RacingLogUI.h"

#include "game/data/CommonUtility.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/frame/StringFormat.h"
#include "game/frame/Utility.h"
#include "game/garage/GarageManager.h"
#include "game/menus/ModeSelectUI.h"
#include "game/menus/StartGameUI.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Transform.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include <charconv>

namespace DevAroridi {

engine::SingleInstance<RacingLogUI> RacingLogUI::Instance;

// The log hangs under the front end's object, so the result is null until a front end exists.
RacingLogUI* RacingLogUI::GetInstance() {
    if (!Instance && StartGameUI::Instance)
        Instance = &UIManager::AttachOverlay<RacingLogUI>("RacingLogUI", &StartGameUI::Instance->gameObject());
    if (Instance) Instance->Init();
    return Instance;
}

void RacingLogUI::Init() {
    if (haveInit_) return;
    haveInit_ = true;
    Instance = this;
    messageTemplate = &UIManager::RequireUI("MessageItem", &gameObject());
    messageTemplate->SetActive(false);
    for (const char* name : {"returnButton", "BG"})
        UIManager::RequireUI<engine::Button>(name, &gameObject()).onClick.AddListener(this, [this] { Close(); });
}

std::string RacingLogUI::GetRacingLogKey() {
    const auto& player = GameDataManager::Instance().MyPlayer;
    // Each car keeps its own mark: with car 2 selected, the key ends in 2. Without player data the
    // key ends in 0.
    return std::string(NewRacingLogKey) + std::to_string(player ? player->LastSelectedCar : 0);
}

// With a mark of 500, a last event at time 520 is new and one at 500 is not. A car without events
// has nothing new, and a car without a mark has never had its events shown.
bool RacingLogUI::HaveNewLog() {
    const PlayerCarData* car = GameDataManager::Instance().GetCurrentPlayerCarData();
    if (!car || car->Events.empty()) return false;
    const std::string key = GetRacingLogKey();
    if (!engine::StoredSettings::HasKey(key)) return true;
    const std::string stored = engine::StoredSettings::GetString(key);
    uint32_t seen = 0;
    // from_chars stops at the first character it cannot use without reporting an error, so "12x"
    // would read as 12; comparing end with the end of the text catches that. The error code covers
    // text without a number and values too large for 32 bits.
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), seen);
    // An unreadable mark counts as nothing seen.
    if (error != std::errc() || end != stored.data() + stored.size()) return true;
    return seen < car->Events.back().time;
}

void RacingLogUI::Show() {
    gameObject().SetActive(true);
    engine::Transform* parent = messageTemplate->transform().parent();
    // Rows of an earlier opening are removed at once, before new ones are added. The template is a
    // child of the same parent and must survive, because the new rows are copied from it.
    for (engine::Transform* child : Utility::GetAllChild(parent))
        if (&child->gameObject() != messageTemplate.Get()) engine::DestroyImmediate(&child->gameObject());
    const PlayerCarData* car = GameDataManager::Instance().GetCurrentPlayerCarData();
    if (!car || car->Events.empty()) return;
    // The index is signed so that the loop can pass 0 and stop at -1; an unsigned one would never
    // fall below 0. Three events give rows 2, 1, 0.
    for (int index = static_cast<int>(car->Events.size()) - 1; index >= 0; --index) {
        engine::GameObject* row = engine::Instantiate(messageTemplate.Get(), parent);
        row->SetActive(true);
        row->transform().set_localScale(engine::Vector3::one);
        row->AddComponent<RacingMessageItem>()->Init(car->Events[static_cast<size_t>(index)], index);
    }
    // The same key and the same last entry are read by HaveNewLog, so it gives false from here on
    // until a later event arrives.
    engine::StoredSettings::SetString(GetRacingLogKey(), std::to_string(car->Events.back().time));
}

void RacingLogUI::Close() {
    gameObject().SetActive(false);
    if (ModeSelectUI::Instance) ModeSelectUI::Instance->RefreshSomeUI();
    SoundPlayer::PlayCancelSound();
}

std::string RacingMessageItem::MessageText(const RacingEvent& event) {
    // Another player's car name is shown as written, never read as markup.
    const std::string link =
        "<a href=garage>" + engine::RichText::EscapeMarkup(CarUtility::GetCarName(event.rivalName)) + "</a>";
    const LocalizeManager& localize = LocalizeManager::Instance();
    const std::string fans = std::to_string(event.Fans);
    // Type 0 takes a defend text and type 1 a defeat text, chosen by youWin. Only defendLose and
    // defeatWin receive the fan count. Any other type gives an empty string, and Init then leaves
    // the template's text in place.
    if (event.eventType == 0)
        return event.youWin ? StringFormat(localize.TranslateByIndex("defendWin"), link)
                            : StringFormat(localize.TranslateByIndex("defendLose"), link, fans);
    if (event.eventType == 1)
        return event.youWin ? StringFormat(localize.TranslateByIndex("defeatWin"), link, fans)
                            : StringFormat(localize.TranslateByIndex("defeatLose"), link);
    return {};
}

void RacingMessageItem::Init(const RacingEvent& event, int index) {
    raceEvent = event;
    auto& text = UIManager::RequireUI<engine::Text>("Text", &gameObject());
    text.set_supportRichText(true);
    text.onLinkClicked.AddListener(this, [this](const std::string& link) { OnClickString(link); });
    const std::string message = MessageText(event);
    if (!message.empty()) text.set_text(message);
    const uint32_t now = CommonUtility::GetElapsedMinutesSince2016();
    // The subtraction is unsigned, so an event ahead of this device's clock would wrap around.
    // With now at 100 and the event at 105, this gives 0 instead of 4294967291.
    const uint32_t elapsed = now > event.time ? now - event.time : 0;
    UIManager::RequireUI<engine::Text>("timeText", &gameObject())
        .set_text("(" + Utility::FormatElaspedTime(elapsed) + ")");
    if (auto* bg = gameObject().GetComponent<engine::Image>())
        bg->set_color(index % 2 == 1 ? engine::Color(0.85f, 0.85f, 0.85f, 1) : engine::Color::white);
    lastGetCarBaseData.reset();
    beforeAct = [this] { OnBeforeEnterGarage(); };
    returnAct = [this] { OnReturnFromGarage(); };
}

// The link's own text is not needed: a message has one link, and the rival comes from the event
// copy that Init stored.
void RacingMessageItem::OnClickString(const std::string&) { OnVisit(raceEvent.rivalID, raceEvent.rivalCarIndexPos); }

void RacingMessageItem::OnBeforeEnterGarage() {
    if (StartGameUI::Instance) StartGameUI::Instance->HideCurrentUI();
    if (ModeSelectUI::Instance) ModeSelectUI::Instance->ExitModeSelect();
    // Deactivated directly instead of through Close, so no cancel sound plays and this row stays
    // in place for the return.
    if (RacingLogUI::Instance) RacingLogUI::Instance->gameObject().SetActive(false);
}

void RacingMessageItem::OnReturnFromGarage() {
    // Reactivated without calling Show, which would destroy and rebuild the rows, including the
    // one whose callback is running.
    if (RacingLogUI::Instance) RacingLogUI::Instance->gameObject().SetActive(true);
    if (StartGameUI::Instance) StartGameUI::Instance->ShowCurrentUI();
    if (ModeSelectUI::Instance) ModeSelectUI::Instance->EnterModeSelect();
    // EnterModeSelect does the same, but only when there is a main menu; this line covers the case
    // without one.
    if (GarageManager::Instance) GarageManager::Instance->set_CanSwipeCar(false);
}

} // namespace DevAroridi
