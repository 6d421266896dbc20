#include "game/net/ResponseSetCarNameHandler.h"

#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/net/ReplyNotices.h"

namespace DevAroridi {

void ResponseSetCarNameHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    if (!message.ReadBoolean()) return;
    std::string name = message.ReadString();
    GameDataManager& data = GameDataManager::Instance();
    if (PlayerCarData* car = data.GetCurrentPlayerCarData()) car->playerCarBaseData.playerName = std::move(name);
    data.NotifyPlayerDataChanged();
    ReplyNotices::Banner(MessageIconType::InformationIcon, LocalizeManager::Instance().Translate("tuneSuccess"));
}

} // namespace DevAroridi
