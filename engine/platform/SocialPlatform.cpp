/*
 * Holds the process-wide social platform in one shared pointer; Current fills an empty one with a
 * LocalSocialPlatform that has no file, so its data ends with it.
 */
#include "engine/platform/SocialPlatform.h"

#include "engine/platform/LocalSocialPlatform.h"

namespace engine {

namespace {
std::shared_ptr<SocialPlatform>& Installed() {
    static std::shared_ptr<SocialPlatform> platform;
    return platform;
}
} // namespace

SocialPlatform& SocialPlatform::Current() {
    if (!Installed()) Installed() = std::make_shared<LocalSocialPlatform>();
    return *Installed();
}

void SocialPlatform::Install(std::shared_ptr<SocialPlatform> platform) { Installed() = std::move(platform); }

} // namespace engine
