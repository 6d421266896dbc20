#pragma once
#include "game/data/GhostTrackRecordsAndItem.h"
#include "game/data/LevelData.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Graphic;
class RawImage;
} // namespace engine

namespace DevAroridi {

// One track of the track carousel: its icon, name, lock panel and the last ghost ranking the
// server sent for it (for the current car).
class LevelItem : public engine::Component {
public:
    static constexpr const char* LastSelectLevelIndexKey = "LastSelectLevelIndex";
    static constexpr double BufferLifetime = 5.0; // seconds a ranking is reused without asking again

    struct GhostRankingBufferData {
        double time = -1000;
        int myRank = -1;
        int maxRank = 0;
        std::vector<GhostTrackRecordsAndItem> ghostRecords;
    };

    int LevelIndex = 0;
    LevelData levelData;
    std::vector<engine::Graphic*> cr;
    std::vector<engine::Color> crColors; // their colours at Init, which the shade multiplies
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::RawImage> image;
    std::unique_ptr<GhostRankingBufferData> ghostRankingBufferData;

    void Init(int levelIndex, const LevelData& data);
    void RefreshUI();
    bool isLevelUnlock() const;
    // Fills the ghost page: from the buffer when it is younger than 5 s, else asks the server (117).
    void OnSelect();
    void SetGhostRankingBufferData(int myRank, int maxRank, const std::vector<GhostTrackRecordsAndItem>& ghostRecords);
    void InitGhostRankingUseBuffer();
    // Grey shading by distance from the centre; alpha stays 1.
    void SetAlpha(float alpha);
    void ClearGhostBufferData() { ghostRankingBufferData.reset(); }
    void RecordLastSelectLevelIndex() const;
    // "LastSelectLevelIndex" followed by the current car's position.
    static std::string GetLastSelectLevelKey();
    // The last track chosen with the current car; 0 when none is stored.
    static int GetLastSelectLevelIndex();
};

} // namespace DevAroridi
