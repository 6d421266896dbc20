#pragma once

namespace DevAroridi {

// The icon of a banner notice; the value is the icon's index in MessageUIManager::AllIcons.
enum class MessageIconType : int {
    AchievementIcon = 0,
    CoinIcon = 1,
    FuelIcon = 2,
    BuyIcon = 3,
    UpgradeIcon = 4,
    TuneIcon = 5,
    InformationIcon = 6,
};

} // namespace DevAroridi
