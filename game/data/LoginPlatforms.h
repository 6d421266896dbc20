#pragma once

namespace DevAroridi {

// The account a player signs in with.
enum class LoginPlatforms : int {
    Guest = 0,
    GooglePlay = 1,
    GameCenter = 2,
    WeChat = 3,
    QQ = 4,
    SinaWeibo = 5,
};

} // namespace DevAroridi
