/*
 * Works off a queue of notices on a single banner. Show appends a notice and, if no routine is
 * running, activates the object and starts ShowAll, which awaits ShowOne for the head until the
 * queue is empty and then hides the object. Notices added meanwhile are picked up by the same
 * loop. GetInstance attaches and initialises the banner when there is none.
 */
#include "game/ui/MessageUIManager.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/frame/SoundPlayer.h"
#include "game/ui/UIManager.h"

#include <algorithm>

namespace DevAroridi {

engine::SingleInstance<MessageUIManager> MessageUIManager::Instance;

// Matched exactly, case included, against the child names. A name's position has to equal its
// MessageIconType value, because ShowOne compares the two.
const std::vector<std::string> MessageUIManager::IconNames = {
    "AchievementIcon", "CoinIcon", "FuelIcon", "BuyIcon", "UpgradeIcon", "TuneIcon", "informationIcon"};

MessageUIManager* MessageUIManager::GetInstance() {
    if (!Instance) UIManager::AttachOverlay<MessageUIManager>("MessageUIManager").Init();
    return Instance;
}

void MessageUIManager::Init() {
    engine::GameObject* self = &gameObject();
    MessageToShow.clear();
    AllIcons.clear();
    for (const std::string& name : IconNames) AllIcons.emplace_back(&UIManager::RequireUI(name, self));
    messageText = &UIManager::RequireUI<engine::Text>("MessageText", self);
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) throw std::runtime_error("UI template: \"" + self->name() + "\" has no canvas group");
    // Reached only when the icons, the text and the canvas group have all been found.
    Instance = this;
}

void MessageUIManager::Show(MessageIconType iconType, const std::string& text) {
    MessageToShow.emplace_back(iconType, text);
    if (isShowingAll) return;
    gameObject().SetActive(true);
    StartCoroutine(ShowAll());
}

// The interrupted notice is still at the head, so the next Show plays it again from its start.
void MessageUIManager::OnDisable() {
    // Deactivation stops the routine; the queue waits for the next Show to start again.
    isShowingAll = false;
}

void MessageUIManager::SetBanner(float scale, float alpha) {
    transform().set_localScale({scale, scale, scale});
    if (canvasGroup) canvasGroup->set_alpha(alpha);
}

engine::Routine MessageUIManager::ShowAll() {
    isShowingAll = true;
    while (!MessageToShow.empty()) co_await ShowOne(MessageToShow.front());
    isShowingAll = false;
    gameObject().SetActive(false);
}

// `notice` is a copy because a Show during the waits may grow the vector and move its elements.
engine::Routine MessageUIManager::ShowOne(Notice notice) {
    messageText->set_text(notice.second);
    const int shown = static_cast<int>(notice.first);
    for (size_t i = 0; i < AllIcons.size(); ++i)
        if (AllIcons[i]) AllIcons[i]->SetActive(static_cast<int>(i) == shown);
    PlaySound(notice.first);

    float elapsed = 0;
    while (elapsed < PopInTime) {
        // Scale and alpha rise together: 0.1 s in, f is 0.5 and both are 0.6. The SetBanner after
        // the loop lands on exactly 1 whatever the last frame time was.
        const float f = elapsed / PopInTime;
        SetBanner(engine::Mathf::Lerp(PopInFrom, 1, f), engine::Mathf::Lerp(PopInFrom, 1, f));
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    SetBanner(1, 1);

    co_await engine::WaitForSeconds(ShowTime);

    elapsed = 0;
    while (true) {
        // The factor 2 goes with the FadeOutTime of 0.5: alpha is 0.5 after 0.25 s and 0 after 0.5
        // s, so the two have to change together.
        if (canvasGroup) canvasGroup->set_alpha(engine::Mathf::Lerp(1, 0, 2 * elapsed));
        if (elapsed >= FadeOutTime) break;
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }

    // Removes one entry only, so an equal notice queued behind keeps its own turn. Without the
    // removal ShowAll would repeat the head forever.
    if (auto it = std::find(MessageToShow.begin(), MessageToShow.end(), notice); it != MessageToShow.end())
        MessageToShow.erase(it);
}

void MessageUIManager::PlaySound(MessageIconType iconType) {
    switch (iconType) {
    case MessageIconType::AchievementIcon: SoundPlayer::PlayUnlockAchievementSound(); break;
    case MessageIconType::CoinIcon: SoundPlayer::PlayGetCoinSound(); break;
    case MessageIconType::FuelIcon: SoundPlayer::PlayGetFuelSound(); break;
    case MessageIconType::BuyIcon:
    case MessageIconType::UpgradeIcon:
    case MessageIconType::TuneIcon: SoundPlayer::PlayOpenSound(); break;
    case MessageIconType::InformationIcon: SoundPlayer::PlayMessageSound(); break;
    }
}

// A notice takes about 3.7 s (0.2 + 3 + 0.5), so the later two arrive while the first is still on
// show and have to queue.
void MessageUIManager::Test() {
    Show(MessageIconType::AchievementIcon, "解锁成就1");
    StartCoroutine(TestRoutine());
}

engine::Routine MessageUIManager::TestRoutine() {
    co_await engine::WaitForSeconds(1);
    Show(MessageIconType::CoinIcon, "获得金币1000");
    co_await engine::WaitForSeconds(1);
    Show(MessageIconType::FuelIcon, "获得汽油100");
}

} // namespace DevAroridi
