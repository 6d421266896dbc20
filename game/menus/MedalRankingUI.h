#pragma once
#include "game/data/MedalRankingItem.h"
#include "game/garage/ViewGarage.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <cstdint>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace DevAroridi {

class RankingUIItem;

// The fans ranking: the server's cars ordered by medals, with the player's own place. A reply
// is reused for 30 s for the same car; rows are pooled and never shrunk.
class MedalRankingUI : public engine::Component {
public:
    static engine::SingleInstance<MedalRankingUI> Instance;
    static constexpr double refreshTime = 30.0;

    engine::Ref<engine::GameObject> rankingItemTemplate;
    engine::Ref<engine::Text> MyRankingText;
    std::vector<engine::Ref<RankingUIItem>> currentUIItems;
    int lastShowCarIndexPos = -1;
    double lastDataTime = -1;
    std::vector<MedalRankingItem> rankingItems;
    int MyRank = -1;
    int maxRankCout = 0;

    // Made on first use under the UI root's child "MedalRankingUI"; none without a UI.
    static MedalRankingUI* GetInstance();
    void Init();
    void Show(bool show);
    void Close();
    // The ranking rows and the player's place (reply 134).
    void SetRankingData(const std::vector<MedalRankingItem>& items, int32_t myRank, int32_t maxRankCout);
    // The player's own list position wins over the server's number.
    void FixMyRanking(const std::vector<MedalRankingItem>& items);
    void InitRankingItems(const std::vector<MedalRankingItem>& items, int myRank, int maxRank);

    void Awake() override { Instance = this; }

private:
    bool haveInit_ = false;
};

// A row of the fans ranking; its visit button opens the car in the garage view.
class RankingUIItem : public ViewGarage {
public:
    engine::Ref<engine::Text> ranking;
    engine::Ref<engine::Text> level;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> medalCount;
    MedalRankingItem rankingItem;
    engine::Ref<engine::Image> bg;
    engine::Ref<engine::GameObject> visitButton;

    void Init(const MedalRankingItem& item, int itemIndex);
    void OnVisitGarage();

    // Finds the row's parts (also when the list fills while the overlay is hidden).
    void Bind();
    void Awake() override;

private:
    bool bound_ = false;
};

} // namespace DevAroridi
