#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>

namespace DevAroridi {

// The server's daily counters and flags of the account.
struct ServerPlayerBackground {
    int32_t RecoverDayOfYear = 0;
    int32_t LookADRewardToday = 0; // coin videos today; position of the next in LookADRewardMoney
    int32_t LookADDoubleExpNumber = 0;
    int32_t LookADNumberTodayForTuning = 0;
    int32_t LookAdNumberTodayForRacing = 0;
    int32_t ShareNumberToday = 0;
    int32_t BuyFuelCountToday = 0;
    int32_t ErrorCount = 0;
    bool HaveRateAPP = false;
    bool HaveLikeUs = false;
    bool HaveRemoveADS = false;
    bool PlayerDataChanged = false;

    bool operator==(const ServerPlayerBackground&) const = default;
};
ENGINE_JSON_RECORD(ServerPlayerBackground, RecoverDayOfYear, LookADRewardToday, LookADDoubleExpNumber,
                   LookADNumberTodayForTuning, LookAdNumberTodayForRacing, ShareNumberToday, BuyFuelCountToday,
                   ErrorCount, HaveRateAPP, HaveLikeUs, HaveRemoveADS, PlayerDataChanged)

} // namespace DevAroridi
