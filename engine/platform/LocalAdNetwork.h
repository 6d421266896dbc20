#pragma once
#include "engine/platform/AdNetwork.h"

#include <memory>
#include <string>

namespace engine {

// An advert network on a desktop: a video is a short countdown overlay (AdCountdownOverlay).
// The stored setting "AdStandIn.<name>" picks how each video ends: "finished" (the default),
// "skipped" or "failed"; "none" means the network never has a video ready. The player can
// also skip with the overlay's button.
class LocalAdNetwork : public AdNetwork {
public:
    static constexpr float VideoSeconds = 3.0f;

    explicit LocalAdNetwork(std::string name);

    static std::string OutcomeKey(const std::string& name) { return "AdStandIn." + name; }

    // Not while one of its videos plays.
    bool IsReady(const std::string& placement) override;
    void Cache(const std::string& placement) override;
    void Show(const std::string& placement, ShowDone done) override;

private:
    std::string Outcome() const;

    std::string name_;
    bool playing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace engine
