#pragma once
#include "game/data/GhostTrackRecordData.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <vector>

namespace DevAroridi {

class BaseCar;
class BaseCarAI;

// Samples its car's drive during a match as a ghost run: a sample whenever the progress has
// moved more than 60 m, or more than 4 m together with a lateral move over 1 m or a speed
// change over 3 m/s. Nothing in the game attaches one; the format is kept so that a run can
// be recorded and read.
class TrackRecorder : public engine::Component {
public:
    // The recorder that started last; none once it is destroyed.
    static engine::SingleInstance<TrackRecorder> Instance;

    static constexpr float minRecordDis = 4.0f;
    static constexpr float maxRecordDis = 60.0f;
    static constexpr float maxOffsetMeter = 1.0f;
    static constexpr float MinDriveSpeedDelta = 3.0f;
    static constexpr float keepSpeed = 10.0f; // not used

    engine::Ref<BaseCarAI> thisCarAI;
    engine::Ref<BaseCar> theCar;
    std::vector<GhostTrackRecordData> recordingData;
    float lastRecordOffset = 0;
    float lastRecordDriveSpeed = 0;
    float lastRecordDistance = 0;
    float currentExpectWayOffsetMeter = 0; // not read

    std::vector<GhostTrackRecordData>& GetRecordingData() { return recordingData; }
    // The car's heading about the vertical axis, in [0, 360].
    float GetCarEulerY() const;

    void Start() override;
    void FixedUpdate() override;

private:
    void Record(float distance, float wayOffset, float speed);
};

} // namespace DevAroridi
