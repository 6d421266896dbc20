#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"
#include "game/frame/FrameRegistration.h"
#include "game/frame/GameDataManager.h"
#include "game/ui/CommonDialogUI.h"
#include "game/ui/LoadingAnimationUI.h"
#include "game/ui/MessageTextManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIRegistration.h"
#include "tests/support/EngineFixture.h"

#include <string>

// The game's UI root built from its template on a 1280×720 screen, with the UI manager set up on
// a persistent manager object (as the main object is in the game).
class GameUITest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
        engine::RegisterUITypes();
        DevAroridi::RegisterFrame();
        DevAroridi::RegisterUI();
        engine::InputSystem::Install();
        engine::UISystem::Install();
        engine::Screen::SetSize(1280, 720);
        DevAroridi::GameDataManager::Instance().Reset();
    }
    void TearDown() override {
        DevAroridi::GameDataManager::Instance().Reset();
        EngineTest::TearDown();
    }

    // The UI root from "UI/UIRoot" and the UI manager after its first frame.
    DevAroridi::UIManager& SetUpUI() {
        const engine::GameObject* root = engine::Resources::LoadTemplate("UI/UIRoot");
        EXPECT_NE(root, nullptr);
        engine::Instantiate(root);
        engine::GameObject* main = engine::GameObject::Create("Main");
        engine::DontDestroyOnLoad(main);
        auto* manager = main->AddComponent<DevAroridi::UIManager>();
        Frames(1);
        StopLoginSequence();
        return *manager;
    }

    // The login screen's start sequence (connecting, its own dialogs, the spinner) belongs to the
    // online client; these tests drive the screen framework alone. Tests of the whole game stop
    // the login screen itself in StopLoginScreen.
    virtual void StopLoginScreen() {}
    void StopLoginSequence() {
        StopLoginScreen();
        if (DevAroridi::LoadingAnimationUI::Instance)
            DevAroridi::LoadingAnimationUI::Instance->ShowLoadingAnim(false, false);
        if (DevAroridi::CommonDialogUI::Instance) DevAroridi::CommonDialogUI::Instance->gameObject().SetActive(false);
    }

    static engine::GameObject* UI(const std::string& name, const engine::GameObject* parent = nullptr) {
        return DevAroridi::UIManager::FindUIByName(name, parent ? parent : DevAroridi::UIManager::GetUIRoot());
    }

    // The newest message line on screen, empty when none shows.
    static std::string LastMessageLine() {
        auto* lines = DevAroridi::MessageTextManager::Instance.Get();
        if (!lines || lines->allShowedMsg.empty() || !lines->allShowedMsg.back().first) return {};
        auto* text = lines->allShowedMsg.back().first->GetComponent<engine::Text>();
        return text ? text->text() : std::string();
    }

    // Clicks the object through the event system, as a player's tap would.
    static bool Click(engine::GameObject* go) {
        engine::EventSystem* events = engine::EventSystem::current();
        return events && go && events->Click(go);
    }
};
