#pragma once
// The server speaks the game's protocol (game/protocol) in the game's records.
#include "game/protocol/CommonDefine.h"
#include "game/protocol/NetMessage.h"
#include "game/protocol/ProtoBuffHelper.h"
#include "game/protocol/Protocol.h"

namespace streetrace::server {

using namespace DevAroridi::Protocol;
using DevAroridi::CommonDefine;
using DevAroridi::NetMessage;
using DevAroridi::ProtoBuffHelper;

using DevAroridi::CarBaseData;
using DevAroridi::CarDecal;
using DevAroridi::CarPaint;
using DevAroridi::DailyRewardExpCoin;
using DevAroridi::GameReward;
using DevAroridi::GhostRankingItem;
using DevAroridi::GhostTrackRecords;
using DevAroridi::GhostTrackRecordsAndItem;
using DevAroridi::MedalRankingItem;
using DevAroridi::PlayerCarData;
using DevAroridi::PlayerData;
using DevAroridi::ServerPlayerBackground;
using DevAroridi::StartGameServerData;

} // namespace streetrace::server
