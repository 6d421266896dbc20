/*
 * Numbers the kinds of message that client and server exchange. Both ends must hold the same
 * values, so a new message takes a free number and existing ones stay as they are. Most replies
 * are their request plus one, but not all, so a reply's number should not be computed from its
 * request.
 */
#pragma once
#include <cstdint>

namespace DevAroridi {

// The message types, the first field (a ushort) of every request and reply.
struct NetMessage {
    static constexpr uint16_t NetMessageMin = 100;
    // RequestHeader::Read singles this type out: no login key follows it.
    static constexpr uint16_t AskLogin = 101;
    static constexpr uint16_t ReplyLogin = 102;
    static constexpr uint16_t RequestPlayerData = 103;
    static constexpr uint16_t ResponsePlayerData = 104;
    static constexpr uint16_t RequestCreateCar = 105;
    static constexpr uint16_t ResponseCreateCar = 106;
    // A notice with no request of its own. It takes an odd number, so the next pair has its
    // request on the even one, 108, and its reply on 109.
    static constexpr uint16_t NotifyLoginKeyError = 107;
    static constexpr uint16_t RequestTuneCar = 108;
    static constexpr uint16_t ResponseTuneCar = 109;
    static constexpr uint16_t UseThisCar = 110;
    static constexpr uint16_t RequestStartGame = 111;
    static constexpr uint16_t ResponseStartGame = 112;
    // The two finish requests stand together ahead of their replies, so here a reply is its
    // request plus two: 113 goes with 115 and 114 with 116.
    static constexpr uint16_t RequestFinishStoryGame = 113;
    static constexpr uint16_t RequestFinishGhostGame = 114;
    static constexpr uint16_t ResponseFinishStoryGame = 115;
    static constexpr uint16_t ResponseFinishGhostGame = 116;
    static constexpr uint16_t RequestGhostRanking = 117;
    static constexpr uint16_t ResponseGhostRanking = 118;
    static constexpr uint16_t RequestBindPlatform = 119;
    static constexpr uint16_t ResponseBindPlatform = 120;
    static constexpr uint16_t RequestInformation = 121;
    static constexpr uint16_t ReponseInformation = 122;
    static constexpr uint16_t RequestUpgradeCar = 123;
    static constexpr uint16_t ResponseUpgradeCar = 124;
    static constexpr uint16_t RequestTuneEngine = 125;
    static constexpr uint16_t ResponseTuneEngine = 126;
    static constexpr uint16_t RequestBuyItem = 127;
    static constexpr uint16_t ResponseBuyItem = 128;
    // The numbering jumps from 128 to 131; 129 and 130 have no name here.
    static constexpr uint16_t RequestWatchVideoReward = 131;
    static constexpr uint16_t ResponseWatchVideoReward = 132;
    static constexpr uint16_t RequestMedalRanking = 133;
    static constexpr uint16_t ResponseMedalRanking = 134;
    static constexpr uint16_t RequestCarBaseData = 135;
    static constexpr uint16_t ResponseCarBaseData = 136;
    static constexpr uint16_t RequestUnlockAchievement = 137;
    static constexpr uint16_t ResponseUnlockAchievement = 138;
    static constexpr uint16_t RequestSetCarName = 139;
    static constexpr uint16_t ResponseSetCarName = 140;
};

} // namespace DevAroridi
