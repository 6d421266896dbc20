#pragma once

namespace DevAroridi {

// Values the build fixes: store links and the support address.
struct BuildSettings {
    static constexpr const char* GooglePlayLinkPrefix = "https://play.google.com/store/apps/details?id=";
    static constexpr const char* AppStoreLink = "https://apps.apple.com/app/streetrace/id1000000000";
    static constexpr const char* SupportEmail = "support@devaroridi.example";
};

} // namespace DevAroridi
