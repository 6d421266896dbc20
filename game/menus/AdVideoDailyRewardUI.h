#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace engine {
class Text;
}

namespace DevAroridi {

// The daily coin videos: one row per video the player may still watch today, only the first
// one watchable; the server counts the videos and pays the coins.
class AdVideoDailyRewardUI : public engine::Component {
public:
    static engine::SingleInstance<AdVideoDailyRewardUI> Instance;

    engine::Ref<engine::GameObject> ItemTemplate;
    engine::Ref<engine::Text> seeYouInfo;

    // Made on first use under the UI root's child "AdVideoDailyRewardUI"; none without a UI.
    static AdVideoDailyRewardUI* GetInstance();
    void Init();
    void Show(bool show);
    // Rebuilds the video rows (after a coin video, reply 132).
    void Refresh() { InitAdItemsUI(); }
    void InitAdItemsUI();

    void Awake() override { Instance = this; }

private:
    bool haveInit_ = false;
};

} // namespace DevAroridi
