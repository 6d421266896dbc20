// The ghost-run record: 4 bytes per sample (half metres little-endian, offset byte, speed
// byte), and the recorder's sampling rule.
#include "game/data/GhostTrackRecordData.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/Utility.h"
#include "game/track/BaseCarAI.h"
#include "game/track/RaceState.h"
#include "game/track/TrackRecorder.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/WorldRegistration.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <vector>

using namespace DevAroridi;

namespace {

using Bytes = std::vector<uint8_t>;

TEST(GhostRecord, SamplesPackToTheirFourBytes) {
    struct Case {
        float distance, wayOffset, speed;
        Bytes bytes;
    };
    const Case cases[] = {
        {12.3f, -0.5f, 27.9f, {25, 0, 0, 27}},        // 12.3 m reads back as 12.5 m
        {0, 0, 0, {0, 0, 125, 0}},                    // the centre line is 125
        {100, 0.5f, 80, {200, 0, 250, 80}},           // the right edge is 250
        {1000.2f, 0.1f, 3.99f, {0xD0, 0x07, 150, 3}}, // 2000 half metres, little-endian
        {32767.5f, 0, 0, {0xFF, 0xFF, 125, 0}},       // the largest distance
        // Out of range values wrap instead of being undefined.
        {32767.75f, 0, 256, {0, 0, 125, 0}},
        {40000, 0.6f, 300, {0x80, 0x38, 19, 44}}, // 80000 - 65536 = 14464; 275 - 256; 300 - 256
        {-3, -1, -5, {0xFB, 0xFF, 0x83, 0xFB}},   // negative: -5 half metres, -125, -5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " m, offset " << c.wayOffset << ", " << c.speed << " m/s");
        const GhostTrackRecordData sample(c.distance, c.wayOffset, c.speed);
        EXPECT_EQ(Utility::GhostTrackRecordDataToBytes({sample}), c.bytes);
        EXPECT_EQ(Utility::BytesToGhostTrackRecordData(c.bytes), std::vector<GhostTrackRecordData>{sample});
    }
    const GhostTrackRecordData read = Utility::BytesToGhostTrackRecordData({25, 0, 0, 27}).at(0);
    EXPECT_FLOAT_EQ(read.GetDistance(), 12.5f);
    EXPECT_FLOAT_EQ(read.GetWayOffset(), -0.5f);
    EXPECT_FLOAT_EQ(read.GetDriveSpeed(), 27);
    EXPECT_FLOAT_EQ(GhostTrackRecordData(0, 0, 0).GetWayOffset(), 0);
}

TEST(GhostRecord, RecordsAreSamplesBackToBackWithoutHeader) {
    EXPECT_TRUE(Utility::GhostTrackRecordDataToBytes({}).empty());
    EXPECT_TRUE(Utility::BytesToGhostTrackRecordData({}).empty());
    // Trailing bytes that make no whole sample are ignored.
    const auto seven = Utility::BytesToGhostTrackRecordData({10, 0, 125, 20, 1, 2, 3});
    ASSERT_EQ(seven.size(), 1u);
    EXPECT_EQ(seven[0].Distance, 10);
    const Bytes two = Utility::GhostTrackRecordDataToBytes({{5, 0, 10}, {6, 0.25f, 11}});
    EXPECT_EQ(two, (Bytes{10, 0, 125, 10, 12, 0, 187, 11}));
    EXPECT_EQ(GhostTrackRecordData::BytesCount(), 4);
    EXPECT_EQ(GhostTrackRecordData::WayOffsetBytesOffset(), 2);
    EXPECT_EQ(GhostTrackRecordData::DriveSpeedByteOffset(), 3);
}

// The recorder on a car whose driver's state the test sets step by step.
class TrackRecorderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterWorld();
        go = engine::GameObject::Create("Car");
        car = go->AddComponent<BaseCar>();
        driver = go->AddComponent<BaseCarAI>();
        driver->set_enabled(false);
        driver->theCar = car;
        driver->CurRoutePoint.wayWidthLen = 10;
        driver->currentProgressDistance = 100;
        driver->mCurCarWayOffset = 0;
        recorder = go->AddComponent<TrackRecorder>();
        recorder->set_enabled(false); // stepped by hand
        recorder->Start();
        RaceState::Instance().InMatch = true;
    }
    void TearDown() override {
        RaceState::Instance().Reset();
        EngineTest::TearDown();
    }
    void Step(float progress, float offset, float speed) {
        driver->currentProgressDistance = progress;
        driver->mCurCarWayOffset = offset;
        car->speedMPS = speed;
        recorder->FixedUpdate();
    }
    size_t Samples() const { return recorder->GetRecordingData().size(); }

    engine::GameObject* go = nullptr;
    BaseCar* car = nullptr;
    BaseCarAI* driver = nullptr;
    TrackRecorder* recorder = nullptr;
};

TEST_F(TrackRecorderTest, ASampleWhenTheCarHasMovedFarOrChangedLaneOrSpeed) {
    EXPECT_EQ(TrackRecorder::Instance.Get(), recorder);
    for (int i = 0; i < 500; ++i) Step(100, 0, 0); // standing still: nothing, however long
    EXPECT_EQ(Samples(), 0u);
    Step(160, 0, 0); // exactly 60 m: not yet
    EXPECT_EQ(Samples(), 0u);
    Step(160.5f, 0, 0);
    EXPECT_EQ(Samples(), 1u);
    Step(164, 0.2f, 0); // 3.5 m on: a lane change alone is not enough that soon
    EXPECT_EQ(Samples(), 1u);
    Step(165, 0.2f, 0); // 4.5 m and 2 m sideways
    EXPECT_EQ(Samples(), 2u);
    Step(170, 0.2f, 3); // 5 m on, 3 m/s faster: not above 3
    EXPECT_EQ(Samples(), 2u);
    Step(170, 0.2f, 3.5f);
    EXPECT_EQ(Samples(), 3u);
    RaceState::Instance().InMatch = false;
    Step(400, 0, 40); // outside a match nothing is recorded
    EXPECT_EQ(Samples(), 3u);
    const GhostTrackRecordData& last = recorder->GetRecordingData().back();
    EXPECT_EQ(last, GhostTrackRecordData(170, 0.2f, 3.5f));

    // The player-data store hands the recording out sorted by distance and packed.
    recorder->recordingData.insert(recorder->recordingData.begin(), GhostTrackRecordData(500, 0, 1));
    const Bytes packed = GameDataManager::Instance().GetGhostRecordBinData();
    const auto samples = Utility::BytesToGhostTrackRecordData(packed);
    ASSERT_EQ(samples.size(), 4u);
    for (size_t i = 1; i < samples.size(); ++i) EXPECT_LE(samples[i - 1].Distance, samples[i].Distance);
    EXPECT_EQ(samples.back(), GhostTrackRecordData(500, 0, 1));
}

TEST_F(TrackRecorderTest, NoRecorderNoRecord) {
    engine::DestroyImmediate(recorder);
    EXPECT_FALSE(TrackRecorder::Instance);
    EXPECT_TRUE(GameDataManager::Instance().GetGhostRecordBinData().empty());
}

} // namespace
