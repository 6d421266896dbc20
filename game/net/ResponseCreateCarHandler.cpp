#include "game/net/ResponseCreateCarHandler.h"

#include "game/frame/GameDataManager.h"
#include "game/garage/GarageUI.h"
#include "game/menus/StartGameUI.h"
#include "game/net/ProtoBuffHelper.h"
#include "game/net/ReplyNotices.h"
#include "game/ui/UIManager.h"

namespace DevAroridi {

void ResponseCreateCarHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    if (!message.ReadBoolean()) {
        ReplyNotices::ErrorLine("创建失败");
        return;
    }
    PlayerData player = ProtoBuffHelper::ReadRequiredObject<PlayerData>(message, "player data");
    GameDataManager& data = GameDataManager::Instance();
    data.UpdateMyPlayerData(std::move(player));
    if (UIManager::Instance) UIManager::Instance->ShowUI(UIType::StartUI);
    if (data.MyPlayer->OwnCars.size() == 1) {
        if (StartGameUI::Instance) StartGameUI::Instance->ShowUI(StartGameUIType::ModeSelect);
    } else {
        if (StartGameUI::Instance) StartGameUI::Instance->ShowUI(StartGameUIType::GarageUI);
        if (GarageUI::Instance) GarageUI::Instance->Show(GarageUIType::AllCars);
    }
}

} // namespace DevAroridi
