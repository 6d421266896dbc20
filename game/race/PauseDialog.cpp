/*
 * Drives the pause overlay by pairing its visibility with the game clock and the sound. Init
 * connects the buttons, Show freezes the game, and Close hides the overlay and lets the game run
 * on. Exit hides it too, but hands over to GameManager without unpausing.
 */
#include "game/race/PauseDialog.h"

#include "game/race/GameManager.h"
#include "game/ui/UIManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"

namespace DevAroridi {

std::function<void()> PauseDialog::OpenSettings;

void PauseDialog::Init() {
    // A second run would add each listener again, and one click would then act twice.
    if (haveInit_) return;
    haveInit_ = true;
    engine::GameObject* self = &gameObject();
    auto wire = [self](const char* name, std::function<void()> action) {
        engine::GameObject* go = UIManager::FindUIByName(name, self);
        if (auto* button = go ? go->GetComponent<engine::Button>() : nullptr)
            button->onClick.AddListener(self, std::move(action));
    };
    wire("ReturnGame", [this] { Close(); });
    wire("ExitGame", [this] { Exit(); });
    wire("Settings", [] {
        // Looked up at the click, so the hook may be filled after Init.
        if (OpenSettings) OpenSettings();
    });
}

void PauseDialog::Show() {
    gameObject().SetActive(true);
    Pause();
}

void PauseDialog::Close() {
    gameObject().SetActive(false);
    UnPause();
}

void PauseDialog::Exit() {
    gameObject().SetActive(false);
    // Time and sound stay stopped until the exit's fade has ended.
    if (GameManager* game = GameManager::Instance) game->ForceShutDownGame();
}

void PauseDialog::Pause() {
    engine::Time::set_timeScale(0);
    engine::AudioListener::set_pause(true);
}

void PauseDialog::UnPause() {
    engine::Time::set_timeScale(1);
    engine::AudioListener::set_pause(false);
}

} // namespace DevAroridi
