/*
 * Swaps the car on the turntable for a visited one and later puts everything back. Show sets the
 * player's own car aside, loads the visited one and adjusts the camera and panels; Return undoes
 * those steps and runs the caller's call-back along the way. The flag showing_ links the two: it
 * marks an open visit, so what was saved at its start survives a further Show.
 */
#include "game/garage/ViewCarUI.h"

#include "game/frame/LocalizeManager.h"
#include "game/frame/StringFormat.h"
#include "game/garage/GarageFrontEnd.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageOrbitCamera.h"
#include "game/ui/BGUI.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarUtility.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace DevAroridi {

ViewCarUI* ViewCarUI::GetInstance() {
    if (!UIManager::GetUIRoot()) return nullptr;
    return &UIManager::AttachOverlay<ViewCarUI>("ViewCarUI");
}

void ViewCarUI::Init() {
    // Show calls this on each visit; the flag keeps the return listener from being added again.
    if (haveInit) return;
    garageText = &UIManager::RequireUI<engine::Text>("GarageTitleText", &gameObject());
    UIManager::RequireUI<engine::Button>("ReturnButton", &gameObject()).onClick.AddListener(this, [this] { Return(); });
    haveInit = true;
}

void ViewCarUI::Show(const CarBaseData& baseData, Action returnCallBack) {
    gameObject().SetActive(true);
    Init();
    ReturnCallBack = std::move(returnCallBack);
    GarageManager* garage = GarageManager::Instance;
    // A second visit while the view is open replaces the visited car; the own car stays aside.
    if (garage && !showing_) garage->HideCurrentCar();
    if (garage) garage->LoadShowCar(baseData, true, true, true);
    GarageFrontEnd::ShowGhostSelectorRoot(false);
    if (BGUI::Instance) BGUI::Instance->gameObject().SetActive(false);
    GarageOrbitCamera* camera = GarageOrbitCamera::TheLookCarCamera();
    if (camera) camera->SetLookAtHeightOffset(GarageOrbitCamera::decalHeightOffset);
    if (garageText)
        garageText->set_text(
            StringFormat(LocalizeManager::Instance().Translate("someonesGarge"), CarUtility::GetCarName(baseData)));
    GarageFrontEnd::ShowPlayerInfoPanel(false);
    // Only the first Show saves the camera flag. A second one would read back the false set here,
    // and Return would then leave the animation off.
    if (camera && !showing_) {
        EnableCameraAnimForUIBefore = camera->EnableCameraAnimForUI();
        camera->set_EnableCameraAnimForUI(false);
    }
    showing_ = true;
}

void ViewCarUI::Return() {
    gameObject().SetActive(false);
    // Leaving twice must not throw away the player's own car.
    if (!showing_) return;
    GarageOrbitCamera* camera = GarageOrbitCamera::TheLookCarCamera();
    if (camera) camera->SetLookAtHeightOffset(GarageOrbitCamera::originalHeightOffset);
    if (GarageManager::Instance) GarageManager::Instance->RestoreHideCar();
    if (BGUI::Instance) BGUI::Instance->gameObject().SetActive(true);
    // The call goes through a copy, so the function stays alive even if ReturnCallBack is
    // reassigned while it runs; an empty one is skipped.
    Action run = ReturnCallBack;
    if (run) run();
    GarageFrontEnd::ShowPlayerInfoPanel(true);
    if (camera) camera->set_EnableCameraAnimForUI(EnableCameraAnimForUIBefore);
    showing_ = false;
}

} // namespace DevAroridi
