#pragma once

namespace DevAroridi {

// Values the build fixes: the store links. (The support address is the settings screen's.)
struct BuildSettings {
    static constexpr const char* GooglePlayLinkPrefix = "https://play.google.com/store/apps/details?id=";
    static constexpr const char* AppStoreLink = "https://apps.apple.com/app/streetrace/id1000000000";
};

} // namespace DevAroridi
