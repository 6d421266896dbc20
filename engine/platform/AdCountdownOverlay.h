#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/AdNetwork.h"

#include <string>

namespace engine {

class Text;

// What the desktop advert stand-in plays instead of a video: a screen-covering panel with the
// network's name and the seconds left, and a "Skip" button. When the count reaches zero it
// reports the outcome it was given; Skip reports Skipped at once. It counts real time, so a
// paused game does not hold it up, and it reports once, then removes itself.
class AdCountdownOverlay : public Component {
public:
    // Drawn above every other canvas.
    static constexpr int SortingOrder = 30000;

    static AdCountdownOverlay* Open(const std::string& title, float seconds, AdShowResult outcome,
                                    AdNetwork::ShowDone done);

    void Skip();
    float secondsLeft() const { return secondsLeft_; }
    // The line the player sees.
    std::string Caption() const;

    void Update() override;

private:
    void Finish(AdShowResult result);

    std::string title_;
    float secondsLeft_ = 0;
    AdShowResult outcome_ = AdShowResult::Finished;
    AdNetwork::ShowDone done_;
    Ref<Text> label_;
};

} // namespace engine
