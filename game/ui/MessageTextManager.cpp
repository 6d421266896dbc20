/*
 * Turns each message into a clone of a hidden text template and animates it with coroutines.
 * ShowMessage records the clone in allShowedMsg, raises the target height of the older lines and
 * starts ShowLine, which scales the line in, waits, fades it and destroys it. MoveUp runs beside
 * that and lifts a pushed line towards its target. The object has to be active before these
 * routines start, and whenever they are stopped the lines go with them.
 */
#include "game/ui/MessageTextManager.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"
#include "game/frame/SoundPlayer.h"
#include "game/frame/Utility.h"
#include "game/ui/UIManager.h"

#include <algorithm>

namespace DevAroridi {

engine::SingleInstance<MessageTextManager> MessageTextManager::Instance;

MessageTextManager::MessageTextManager() { Instance = this; }

void MessageTextManager::Awake() { FindTemplate(); }

// Does nothing once the template is held, so ShowMessage can call it whether or not Awake has run.
void MessageTextManager::FindTemplate() {
    if (textTemplate) return;
    engine::GameObject& found = UIManager::RequireUI("TextTemplate", &gameObject());
    if (!found.GetComponent<engine::Text>())
        throw std::runtime_error("UI template: \"TextTemplate\" under \"" + gameObject().name() + "\" has no text");
    found.SetActive(false);
    textTemplate = &found;
}

void MessageTextManager::OnDisable() {
    // Deactivation stops the lines' routines; lines left behind would stay on screen for good.
    ClearLines();
}

void MessageTextManager::ClearLines() {
    // An entry kept with isMoving still true after its routine stopped would never be given a new
    // MoveUp.
    StopAllCoroutines();
    for (auto& [line, info] : allShowedMsg)
        if (line) engine::Destroy(line.Get());
    allShowedMsg.clear();
}

void MessageTextManager::RemoveLine(const engine::GameObject* line) {
    // Entries whose line is already destroyed go too, so a null `line` from ShowLine still tidies
    // the list.
    std::erase_if(allShowedMsg, [line](const auto& entry) { return entry.first.Get() == line || !entry.first; });
}

void MessageTextManager::ShowMessage(const std::string& msg, int msgType) {
    SoundPlayer::PlayMessageSound();
    // Tested before adding, so up to 21 lines stand together; the next message clears them all and
    // starts again with one.
    if (static_cast<int>(allShowedMsg.size()) > MaxShowedMsg) ClearLines();
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    FindTemplate();

    engine::Transform& templateTransform = textTemplate->transform();
    engine::GameObject* line = engine::Instantiate(textTemplate.Get(), templateTransform.parent());
    line->SetActive(true);
    line->transform().set_localScale(engine::Vector3::one);
    line->transform().set_localPosition(templateTransform.localPosition());
    auto* text = line->GetComponent<engine::Text>();
    if (!text) {
        engine::Destroy(line);
        throw std::runtime_error("A message line was cloned without its text");
    }
    text->set_text(msg);
    text->set_color(msgType == 2 ? engine::Color::red : msgType == 1 ? engine::Color::yellow : engine::Color::white);

    // The new line joins the list only afterwards, so it is not pushed itself. A line already
    // rising needs no second routine, because MoveUp rereads MoveUpDest each frame: pushed twice
    // from height 0, it heads for 60, then 120.
    for (auto& [older, info] : allShowedMsg) {
        info->MoveUpDest += textSpace;
        if (!info->isMoving && older) StartCoroutine(MoveUp(older, info));
    }
    StartCoroutine(ShowLine(line));
    auto info = std::make_shared<MoveInfo>();
    info->MoveUpDest = templateTransform.localPosition().y;
    allShowedMsg.emplace_back(line, std::move(info));
}

// The shared MoveInfo stays valid here even after the list has dropped its entry.
engine::Routine MessageTextManager::MoveUp(engine::Ref<engine::GameObject> line, std::shared_ptr<MoveInfo> info) {
    info->isMoving = true;
    while (line && info->MoveUpDest > line->transform().localPosition().y) {
        engine::Vector3 p = line->transform().localPosition();
        p.y += MoveUpSpeed * engine::Time::deltaTime();
        line->transform().set_localPosition(p);
        co_await engine::NextFrame();
    }
    info->isMoving = false;
}

engine::Routine MessageTextManager::ShowLine(engine::Ref<engine::GameObject> line) {
    float elapsed = 0;
    while (line && elapsed < ScaleInTime) {
        elapsed += engine::Time::deltaTime();
        const float s = elapsed / ScaleInTime;
        line->transform().set_localScale({s, s, s});
        co_await engine::NextFrame();
    }
    co_await engine::WaitForSeconds(ShowTextTime);
    if (line)
        co_await Utility::FadeAlpha(engine::Ref<engine::Text>(line->GetComponent<engine::Text>()), 1.0f, 0.0f,
                                    FadeTime);
    RemoveLine(line.Get());
    if (line) engine::Destroy(line.Get());
}

} // namespace DevAroridi
