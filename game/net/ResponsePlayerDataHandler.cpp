/*
 * Replaces the stored player data and daily counters with those of the reply, then decides what
 * the player sees. Stored is raised for both kinds of reply; only a full one goes on to the
 * version check and, if that allows it, the front end. Daily notices come last and depend on
 * neither.
 */
#include "game/net/ResponsePlayerDataHandler.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/StringFormat.h"
#include "game/net/ReplyNotices.h"
#include "game/protocol/Protocol.h"
#include "game/ui/DialogUI.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Log.h"

#include <array>
#include <stdexcept>

namespace DevAroridi {

engine::Event<> ResponsePlayerDataHandler::Stored;
engine::Event<> ResponsePlayerDataHandler::FrontEndOpened;

void ResponsePlayerDataHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    ProcessPlayerData(message);
}

void ResponsePlayerDataHandler::ProcessPlayerData(engine::NetIncomingMessage& message) {
    // Everything is read before anything is applied: a reply that breaks off changes nothing.
    Protocol::ResponsePlayerData reply = Protocol::ResponsePlayerData::Read(message);

    GameDataManager& data = GameDataManager::Instance();
    // The counters first, so that the screens refreshed by the new data see both.
    data.PlayerBackground = std::move(reply.background);
    data.UpdateMyPlayerData(std::move(reply.playerData));
    Stored.Invoke();

    const std::array<int32_t, 3>& version = reply.version;
    // The order of the test matters: a quiet refresh never reaches CheckVersion, so it cannot
    // bring up an update dialog. When the check fails, the new data is already stored and only the
    // front end stays closed.
    if (reply.full && CheckVersion(version[0], version[1], version[2])) {
        if (UIManager::Instance) UIManager::Instance->ShowUI(UIType::StartUI);
        FrontEndOpened.Invoke();
    }
    if (reply.daily && data.MyPlayerHaveCar()) ShowDailyNotices(*reply.daily);
}

// Entry i belongs to car slot i. With three entries and two cars, slots 0 and 1 get their notices,
// then a warning is logged and the loop ends. The refuel banner is shown once, even for an empty
// list. MyPlayer is dereferenced, so a player must be stored before the call.
void ResponsePlayerDataHandler::ShowDailyNotices(const std::vector<DailyRewardExpCoin>& daily) {
    const LocalizeManager& loc = LocalizeManager::Instance();
    const std::vector<PlayerCarData>& cars = GameDataManager::Instance().MyPlayer->OwnCars;
    ReplyNotices::Banner(MessageIconType::FuelIcon, loc.Translate("refueled"));
    for (size_t i = 0; i < daily.size(); ++i) {
        // A pair for a slot the player does not have names no car: nothing to show for it.
        if (i >= cars.size()) {
            engine::Log::Warning("The daily rewards name more cars than the player owns");
            break;
        }
        // An amount of zero shows nothing; experience and coins are tested separately, so a car
        // can get either notice or both.
        if (daily[i].exp != 0) {
            const std::string name = CarUtility::GetCarName(cars[i].playerCarBaseData);
            ReplyNotices::Banner(MessageIconType::InformationIcon,
                                 StringFormat(loc.Translate("carAddExp"), name, std::to_string(daily[i].exp)));
        }
        if (daily[i].coin != 0) ReplyNotices::CoinNotice(daily[i].coin);
    }
}

// With local 1.2.3, a server at 1.2.4 gives the optional dialog and true, while 1.3.3 gives the
// forced one and false. The test is for inequality, so an older 1.2.2 brings up the dialog as
// well.
bool ResponsePlayerDataHandler::CheckVersion(int32_t version0, int32_t version1, int32_t version2) {
    const std::vector<int32_t>& local = ConfigFileManager::Instance().GetGamePlayConfig().Version;
    // Keeps the three reads below within the list; numbers after the third are ignored.
    if (local.size() < 3) throw std::runtime_error("Configs/GamePlayConfig: Version needs three numbers");
    if (local[0] == version0 && local[1] == version1 && local[2] == version2) return true;
    const std::string text = std::to_string(version0) + "." + std::to_string(version1) + "." + std::to_string(version2);
    const bool force = local[0] != version0 || local[1] != version1;
    if (DialogUI::Instance) DialogUI::Instance->ShowNewVersionDialog(text, force);
    else engine::Log::Warning("The server runs version " + text);
    return !force;
}

} // namespace DevAroridi
