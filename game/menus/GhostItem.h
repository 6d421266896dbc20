#pragma once
#include "game/data/GhostTrackRecordsAndItem.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {
class Image;
class RawImage;
class Text;
} // namespace engine

namespace DevAroridi {

// One of the six ghost slots: a recorded run of a car on the chosen track with its rank, a
// picture of the car and what beating it would pay.
class GhostItem : public engine::Component {
public:
    GhostTrackRecordsAndItem ghostTrackRecordsAndRank;
    // Whether the slot shows an entry of the current ranking (unused slots are hidden).
    bool hasEntry = false;
    engine::Ref<engine::Text> nameTxt;
    engine::Ref<engine::Text> rankTxt;
    engine::Ref<engine::Text> powerTxt;
    engine::Ref<engine::Text> CarLevelText;
    engine::Ref<engine::RawImage> RenderTextureImage;
    engine::Ref<engine::GameObject> ViewButton;
    engine::Ref<engine::GameObject> rewardPreview;
    engine::Ref<engine::Text> expText;
    engine::Ref<engine::Text> coinText;
    engine::Ref<engine::Text> fansText;
    engine::Ref<engine::Image> backgroundImage;
    engine::Color unSelectColor = engine::Color::white;
    engine::Color selectColor{100 / 255.0f, 150 / 255.0f, 250 / 255.0f, 1};
    bool isMe = false;

    // The selected slot and the slot showing the player's own entry of the current ranking
    // (none when the ranking has no own entry); both are reset by every new ranking.
    static inline engine::Ref<GhostItem> currentSelectedItem;
    static inline engine::Ref<GhostItem> MeItem;

    void Init(const GhostTrackRecordsAndItem& entry);
    // Leaves the slot empty and hidden (a ranking with fewer entries than slots).
    void Clear();
    void CheckIsMe();
    void OnSelect();
    void Unselect();
    void OnClick();
    void OnClickView();
    void ReleaseTexture();
    int Rank() const { return ghostTrackRecordsAndRank.ghostRankingItem.Rank; }

    // Finds the slot's parts; runs at creation, or first thing when a ranking arrives for a
    // screen that was never shown (creation waits for the object to be active).
    void Bind();
    void Awake() override;

private:
    bool bound_ = false;
};

} // namespace DevAroridi
