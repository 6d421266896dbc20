/*
 * Fetches another player's car for a list row and hands it to the overlay. OnVisit either shows
 * the kept record or notes this row in CurrentView and sends the request; SetCarBaseData stores
 * the answer and shows it the same way.
 */
#include "game/garage/ViewGarage.h"

#include "game/frame/SoundPlayer.h"
#include "game/garage/ViewCarUI.h"
#include "game/net/NetHelper.h"

#include "engine/core/Time.h"

namespace DevAroridi {

ViewGarage* ViewGarage::CurrentView = nullptr;

void ViewGarage::baseInit(Action before, Action onReturn) {
    // The kept record carries over no player check, so a row set up anew must drop it.
    lastGetCarBaseData.reset();
    beforeAct = std::move(before);
    returnAct = std::move(onReturn);
}

void ViewGarage::OnVisit(uint32_t playerID, uint8_t carIndexPos) {
    SoundPlayer::PlayClickButtonSoundBig();
    const double now = engine::Time::realtimeSinceStartup();
    // A record that arrived at 100 s is still used at 130 s; after that the car is requested
    // again.
    if (lastGetCarBaseData && now - lastGetDataTime <= refreshTime) {
        ShowGarage(*lastGetCarBaseData);
        return;
    }
    CurrentView = this;
    NetHelper::RequestCarBaseData(playerID, carIndexPos);
}

void ViewGarage::ShowGarage(const CarBaseData& carBaseData) {
    if (beforeAct) beforeAct();
    if (ViewCarUI* view = ViewCarUI::GetInstance()) view->Show(carBaseData, returnAct);
}

void ViewGarage::SetCarBaseData(const CarBaseData& carBaseData) {
    lastGetCarBaseData = carBaseData;
    lastGetDataTime = static_cast<float>(engine::Time::realtimeSinceStartup());
    ShowGarage(carBaseData);
}

} // namespace DevAroridi
