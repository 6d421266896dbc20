// Every button a page of the front end shows takes a tap at its centre: nothing drawn later (the
// info bar, the shared buttons, another panel) lies over it.
#include "tests/game/menus/MenusTest.h"

#include "game/garage/GarageUI.h"
#include "game/menus/GameSettings.h"
#include "game/menus/GhostSelectUI.h"
#include "game/menus/ModeSelectUI.h"
#include "game/menus/StartGameUI.h"
#include "game/menus/StoreUI.h"
#include "game/ui/UIManager.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <string>

using namespace DevAroridi;

namespace {

// Walks from go up through its parents, go itself included, so a hit on a button's label or icon
// counts as a hit on the button. A null go gives false.
bool Within(const engine::GameObject* go, const engine::GameObject* root) {
    for (const engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}

// The shown, enabled buttons under root that something else covers at their centre, with what.
std::string CoveredButtons(const engine::GameObject& root) {
    // Lays the canvases out first; otherwise the corners could be those from before the page was
    // opened.
    engine::Canvas::ForceUpdateCanvases();
    std::string covered;
    for (engine::Button* button : root.GetComponentsInChildren<engine::Button>()) {
        engine::GameObject* go = &button->gameObject();
        auto* rect = dynamic_cast<engine::RectTransform*>(&go->transform());
        if (!go->activeInHierarchy() || !button->interactable() || !rect) continue;
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre whatever the pivot:
        // (100, 40) and (300, 100) give (200, 70).
        const auto c = rect->GetWorldCorners();
        engine::GameObject* top =
            engine::GraphicRaycaster::PickTop(engine::Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f));
        // A pick that hits nothing is listed too, as "under nothing", since Within is false for
        // null. The names gathered here become the failure text, and an empty string means that no
        // checked button is covered.
        if (!Within(top, go)) covered += go->name() + " under " + (top ? top->name() : "nothing") + "; ";
    }
    return covered;
}

} // namespace

TEST_F(MenusTest, EveryButtonOnEachFrontEndPageTakesATap) {
    MakeNet();
    OpenFrontEnd(Racer());
    // Gives back a function rather than opening the page, because the table is built before the
    // first case runs. type is captured by value, since the inner lambda outlives this call.
    auto page = [](StartGameUIType type) {
        return [type] {
            StartGameUI::Instance->ShowUI(type);
            return &StartGameUI::Instance->gameObject();
        };
    };
    // The tuning pages are reached through their main menu buttons, so the main menu is shown
    // first.
    auto tuning = [](const char* mainMenuButton) {
        return [mainMenuButton] {
            StartGameUI::Instance->ShowUI(StartGameUIType::ModeSelect);
            Click(UIManager::FindUIByName(mainMenuButton, &ModeSelectUI::Instance->gameObject()));
            return &StartGameUI::Instance->gameObject();
        };
    };
    struct Case {
        const char* name;
        std::function<engine::GameObject*()> open; // returns the part whose buttons are checked
    };
    // The order matters, as some cases go on from the one before: ghosts starts on the track page,
    // dealer switches the garage already open, and settings first closes the store.
    const Case cases[] = {
        {"main menu", page(StartGameUIType::ModeSelect)},
        {"tracks", page(StartGameUIType::GhostSelect)},
        {"ghosts",
         [this] {
             GhostSelectUI::Instance->OnNextToSelectGhost();
             TakeRequestType();
             ReplyRanking(3, 100, {Ghost(21, 1), Ghost(22, 2), Ghost(0, 3)});
             return &StartGameUI::Instance->gameObject();
         }},
        {"garage",
         [] {
             StartGameUI::Instance->ShowUI(StartGameUIType::GarageUI);
             GarageUI::Instance->Show(GarageUIType::AllCars);
             return &StartGameUI::Instance->gameObject();
         }},
        {"dealer",
         [] {
             GarageUI::Instance->Show(GarageUIType::CreateCar);
             return &StartGameUI::Instance->gameObject();
         }},
        {"upgrade", tuning("UpgradeItem")},
        {"parts", tuning("TunePartsItem")},
        {"paint", tuning("PaintItem")},
        {"decals", tuning("DecalItem")},
        {"store",
         [] {
             StartGameUI::Instance->ShowUI(StartGameUIType::ModeSelect);
             StoreUI::GetInstance()->Show(true, StoreItemType::Fuel);
             return &StoreUI::Instance->gameObject();
         }},
        {"settings",
         [] {
             StoreUI::GetInstance()->Show(false, StoreItemType::Fuel);
             GameSettings::GetInstance()->Show(true);
             return &GameSettings::Instance->gameObject();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* checked = c.open();
        Frames(3);
        // Drops a request the page may have sent, so that it isn't taken for one of a later case.
        TakeRequestType();
        EXPECT_EQ(CoveredButtons(*checked), "");
    }
    // Each settings page in turn.
    GameSettings& settings = *GameSettings::Instance;
    // The pages are numbered 0 to 4; a further one needs a higher bound here.
    for (int type = 0; type < 5; ++type) {
        SCOPED_TRACE("settings page " + std::to_string(type));
        settings.ShowType(static_cast<SettingTypes>(type));
        Frames(1);
        EXPECT_EQ(CoveredButtons(settings.gameObject()), "");
    }
}
