/*
 * Shows a single screen panel, taken from GameUI, as the name tag of a rival's car. Attach puts
 * the component on the car, and SetName fills the panel and caches the camera, both drivers and
 * the screen size before placing the tag once. From then on UpdateUI runs every frame: it compares
 * the two progress distances, chooses between following the car and pinning the tag to the bottom
 * edge, then eases the scale and runs the blink.
 */
#include "game/race/CarPlayerNameUI.h"

#include "game/race/CameraManager.h"
#include "game/race/GameUI.h"
#include "game/track/BaseCarAI.h"
#include "game/track/MyCarAI.h"
#include "game/ui/UIManager.h"
#include "game/ui/UtilityUI.h"
#include "game/vehicle/BaseCar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace DevAroridi {

using engine::Vector2;
using engine::Vector3;

CarPlayerNameUI* CarPlayerNameUI::Attach(BaseCar& rival, const std::string& name, int nameType) {
    CarPlayerNameUI* tag = rival.GetComponent<CarPlayerNameUI>();
    // A tag already on the car is reused, so attaching again rebinds it instead of adding a second
    // component that would move the same panel.
    if (!tag) tag = rival.gameObject().AddComponent<CarPlayerNameUI>();
    tag->SetName(name, nameType, rival.TheAI.As<BaseCarAI>().Get());
    return tag;
}

void CarPlayerNameUI::SetName(const std::string& name, int, BaseCarAI* rival) {
    thisCarAI = rival;
    MyCarAI = DevAroridi::MyCarAI::Instance.Get();
    GameUI* ui = GameUI::Instance;
    if (ui) ui->Init();
    nameUI = ui ? ui->GetRivalNameUI() : nullptr;
    if (ui && ui->GetRivalNameText()) ui->GetRivalNameText()->set_text(name);
    if (nameUI) nameUI->SetActive(true);
    initScale = 1;
    if (CameraManager* cameras = CameraManager::Instance) mainCamera = cameras->GetCamera();
    if (UIManager* manager = UIManager::Instance) ReferenceResolution = manager->ReferenceResolution();
    const float aspect = engine::Screen::height() > 0 ? static_cast<float>(engine::Screen::width()) /
                                                            static_cast<float>(engine::Screen::height())
                                                      : 16.0f / 9.0f;
    // The half height comes from the reference width and the real aspect, so the bottom edge fits
    // the actual screen: 1280 wide at 2:1 gives 640 by 320.
    halfReferenceResolution = Vector2(0.5f * ReferenceResolution.x, 0.5f * ReferenceResolution.x / aspect);
    UpdateUI();
}

void CarPlayerNameUI::OnDestroy() {
    // The panel is only hidden, because it comes from GameUI and the next SetName shows it again.
    if (nameUI) nameUI->SetActive(false);
}

float CarPlayerNameUI::TargetScale(float gap) {
    // Full size up to about 10 m, half at 20 m, a quarter from 40 m on. The 0.01 keeps a zero gap
    // from dividing by zero.
    return engine::Mathf::Clamp(10.0f / (std::fabs(gap) + 0.01f), 0.25f, 1.0f);
}

Vector2 CarPlayerNameUI::PinnedPosition(float viewportX, const Vector2& half) {
    // Keeps 50 units clear of each side: with a half width of 640, x runs from -590 to 590, and a
    // viewport x of 0.5 lands at 0.
    return Vector2(engine::Mathf::Lerp(50 - half.x, half.x - 50, engine::Mathf::Clamp01(viewportX)), -half.y);
}

bool CarPlayerNameUI::IsPinned(float gap, const Vector3& viewport) {
    return gap > PinGap && (viewport.z < 0 || viewport.y < 0);
}

void CarPlayerNameUI::UpdateUI() {
    if (!nameUI || !mainCamera || !thisCarAI || !MyCarAI) return;
    // Positive while the player is ahead of the rival.
    const float gap = MyCarAI->currentProgressDistance - thisCarAI->currentProgressDistance;
    const Vector3 carPos = transform().position();
    Vector3 viewport = mainCamera->WorldToViewportPoint(carPos);
    const bool pinned = IsPinned(gap, viewport);
    engine::Transform& panel = nameUI->transform();
    if (pinned) {
        // A point behind the camera projects mirrored, so 0.2 becomes 0.8 and the tag stays on the
        // rival's real side.
        if (viewport.z < 0) viewport.x = 1 - viewport.x;
        const Vector2 p = PinnedPosition(viewport.x, halfReferenceResolution);
        panel.set_localPosition(Vector3(p.x, p.y, 0));
    } else {
        panel.set_localPosition(
            UtilityUI::WorldPosToCorvelUIPos(carPos + nameUIOfset, *mainCamera, ReferenceResolution));
    }
    const float dt = engine::Time::deltaTime();
    smoothScale = engine::Mathf::Lerp(smoothScale, TargetScale(gap), 2 * dt);
    panel.set_localScale(Vector3(smoothScale * initScale, smoothScale * initScale, 1));
    // The tag blinks out for a moment when the rival changes from ahead to behind or back.
    const bool advanced = !pinned;
    // Another change during a blink restarts its timer. The panel keeps moving while hidden, so it
    // reappears in the right place.
    if (advanced != isAdvanced) {
        isAdvanced = advanced;
        isNameTransparent = true;
        curNameTransparentTime = 0;
        nameUI->SetActive(false);
    }
    if (isNameTransparent) {
        curNameTransparentTime += dt;
        if (curNameTransparentTime >= totalNameTransparentTime) {
            isNameTransparent = false;
            nameUI->SetActive(true);
        }
    }
}

} // namespace DevAroridi
