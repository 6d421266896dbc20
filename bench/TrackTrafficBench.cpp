// Cost of one fixed step (0.02 s, the frame it runs in included) of a race on the longest of
// the game's tracks: the player's car (its tracker with the computer at the wheel), the
// computer rival and the full traffic load of the track's row (every slot position of its
// density row filled within the traffic window around the player), all with their drivers;
// beside the same number of Bullet's own btRaycastVehicle cars in a bare Bullet world. The cost
// per car and the ratio are printed.
#include "bench/BulletRaycastCars.h"
#include "bench/FullTrafficRace.h"
#include "bench/RatioReporter.h"

#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr float kStep = 0.02f;
int carCount = 0;
std::string trackName;

void RaceStep(benchmark::State& state) {
    const bench::FullTrafficRace race = bench::SetUpFullTrafficRace(kStep, bench::RaceTrack::Longest);
    carCount = race.cars;
    trackName = race.track;
    for (auto _ : state) engine::Engine::Step(kStep);
    state.counters["cars"] = carCount;
    state.SetLabel("time = one fixed step (frame included)");
    bench::TearDownFullTrafficRace();
}

void BulletRaycastVehicles(benchmark::State& state) {
    BulletCars cars(carCount, 20000);
    for (int i = 0; i < 50; ++i) cars.Step(kStep);
    cars.Drive(1500, 0.035f);
    for (int i = 0; i < 100; ++i) cars.Step(kStep);
    for (auto _ : state) cars.Step(kStep);
    state.counters["cars"] = carCount;
    state.SetLabel("time = one fixed step (bare Bullet world)");
}

// A bounded number of steps keeps the race's cars on the track the whole measurement.
BENCHMARK(RaceStep)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BulletRaycastVehicles)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto game = reporter.microseconds.find("RaceStep/iterations:2000");
    auto bullet = reporter.microseconds.find("BulletRaycastVehicles/iterations:2000");
    if (game != reporter.microseconds.end() && bullet != reporter.microseconds.end() && carCount > 0) {
        std::printf("\n%s, one fixed step:\n", trackName.c_str());
        std::printf("%6s %14s %14s %22s %14s %8s\n", "cars", "race (us/step)", "per car (us)", "btRaycastVehicle (us)",
                    "per car (us)", "ratio");
        std::printf("%6d %14.1f %14.2f %22.1f %14.2f %8.2f\n", carCount, game->second, game->second / carCount,
                    bullet->second, bullet->second / carCount, game->second / bullet->second);
    }
    benchmark::Shutdown();
    return 0;
}
