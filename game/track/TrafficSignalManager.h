#pragma once
#include <optional>
#include <vector>

namespace DevAroridi {

// Warnings the race display shows, one sign object per value.
enum class TrafficSignalType : int {
    TurnRightLittle = 0,
    TurnLeftLittle = 1,
    TurnRightBig = 2,
    TurnLeftBig = 3,
    Obstacle = 4,
    Straight = 5,
    count = 6,
};

// What the bend scan finds.
enum class TrafficSignalTypeTemp : int { TurnRight = 0, TurnLeft = 1, Obstacle = 2, Straight = 3, TurnBack = 4 };

struct TrafficSignal {
    float Distance = 0; // progress distance of the warned place
    TrafficSignalType SignalType = TrafficSignalType::TurnRightLittle;
};

struct TrafficSignalTemp {
    float Distance = 0;
    TrafficSignalTypeTemp SignalType = TrafficSignalTypeTemp::TurnRight;
    float cosValue = 1; // cosine of the direction change
};

// The turn-warning signs of a race: the route between the start and the finish is scanned once
// per race for bends (gentle beyond 20 degrees, sharp beyond 40) and road obstacles; during the
// race the display takes each warning once the player is within 200 m of it.
class TrafficSignalManager {
public:
    static constexpr float SearchDelta = 20.0f;
    static constexpr float CaculateTurnDistance = 150.0f;
    static constexpr float CombineSingalDistance = 150.0f;
    static constexpr float StraightDistance = 500.0f; // not used
    static constexpr float SignalShowDistance = 200.0f;

    static TrafficSignalManager& Instance();

    float cosTurnLittle = 0.9396926f;             // cos 20 degrees
    float cosTurnBig = 0.76604444f;               // cos 40 degrees
    std::vector<TrafficSignal> TrafficSignalList; // pending, by distance

    // Builds the list for a race from the race route and the level's road obstacles.
    void Init(float gameStartDistance, float gameEndDistance);
    void ProcessTrafficList(const std::vector<TrafficSignalTemp>& TrafficSignalListTemp, float gameStartDistance,
                            float gameEndDistance);
    // The first pending warning once the player is within 200 m of it (removed from the list).
    std::optional<TrafficSignal> GetNextSignal();
    // The same for a given player's progress.
    std::optional<TrafficSignal> GetNextSignal(float playerProgressDistance);
};

} // namespace DevAroridi
