// A whole race, headless, the way the game program runs it: the client starts from the loader
// scene against the bundled server on loopback (in this process, on its own thread, with a
// database in a temporary folder), logs in as a new guest, asks to race the longest track of the
// track table (with the track's own traffic) and drives it with a small driver on the steering
// axis. Frames are stepped as the headless program steps them (1 / the game's frame rate, on the
// virtual clock) with every system of the game running; the clock runs from the start reply to
// the result screen. Prints the simulated seconds per wall-clock second.
#include "server/GameRules.h"
#include "server/MessageDispatcher.h"
#include "server/ServerHost.h"
#include "server/ServerStore.h"

#include "game/boot/GameTypes.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/GameServerConfig.h"
#include "game/frame/GameDataManager.h"
#include "game/menus/PlayGuideUI.h"
#include "game/net/MessageHandlerManager.h"
#include "game/net/NetHelper.h"
#include "game/net/NetManager.h"
#include "game/race/GameManager.h"
#include "game/race/GameResultUI.h"
#include "game/track/BaseCarAI.h"
#include "game/track/MyCarAI.h"
#include "game/track/NPCCarManager.h"
#include "game/track/RaceState.h"
#include "game/track/TrackLevel.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/WorldRegistration.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/net/NetServer.h"
#include "engine/platform/LocalSocialPlatform.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/settings/StoredSettings.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/Screen.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

using namespace DevAroridi;
namespace srv = streetrace::server;
using WallClock = std::chrono::steady_clock;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "whole race: %s\n", what);
    std::exit(1);
}

// One frame as the headless program steps it.
void Frame() {
    const int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
    engine::Engine::Step(1.0 / fps);
}

// Frames until `done`, a little real time apart so that the server's thread gets to answer.
bool FramesUntil(const std::function<bool()>& done, int maxFrames = 5000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

int FreePort() {
    engine::NetPeerConfiguration config("probe");
    config.localAddress = "127.0.0.1";
    engine::NetServer probe(config);
    probe.Start();
    const int found = probe.Port();
    probe.Shutdown();
    return found;
}

// The row of the track table with the longest race from its start to its finish checkpoint.
int LongestTrack(float& metres) {
    const auto& rows = ConfigFileManager::Instance().GetStandardLevelConfigs();
    int longest = -1;
    metres = 0;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        engine::Scene* scene = engine::SceneManager::LoadSceneNow(rows[i].SceneIndex);
        if (!scene || !TrackLevel::Instance().Setup(scene->name(), rows[i])) continue;
        const float length =
            BaseCarAI::CalculateProgressDistanceImproved(TrackLevel::Instance().EndCheckPoint()->transform().position()) -
            BaseCarAI::CalculateProgressDistanceImproved(
                TrackLevel::Instance().StartCheckPoint()->transform().position());
        if (length > metres) {
            metres = length;
            longest = i;
        }
    }
    engine::Engine::Reset();
    ResetWorldState();
    return longest;
}

// The bundled server on its own thread.
struct Server {
    srv::GameRules rules;
    srv::ServerStore store;
    srv::MessageDispatcher dispatcher{store, rules};
    std::unique_ptr<srv::ServerHost> host;
    std::atomic<bool> stop{false};
    std::thread thread;

    Server(const std::filesystem::path& database, int port) : store(database) {
        srv::ServerHost::Options options;
        options.address = "127.0.0.1";
        options.port = static_cast<uint16_t>(port);
        host = std::make_unique<srv::ServerHost>(dispatcher, options);
        host->Start();
        Resume();
    }
    ~Server() {
        Pause();
        host->Shutdown();
    }
    void Resume() {
        stop = false;
        thread = std::thread([this] { host->Run(stop); });
    }
    void Pause() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
};

bool FrontEndOpen() {
    return UIManager::Instance && UIManager::Instance->AllUIs.size() == 5 &&
           UIManager::Instance->AllUIs[0]->activeSelf() && GameDataManager::Instance().MyPlayer &&
           NetManager::Instance && !NetManager::Instance->isWaitingServerResponse;
}

// The player's steering: toward the route's centre line and along it (the throttle is automatic).
void Steer() {
    const MyCarAI* driver = MyCarAI::Instance.Get();
    const BaseCar* mine = driver ? driver->theCar.Get() : nullptr;
    if (!mine || driver->CurRoutePoint.wayWidthLen <= 0) return;
    const auto& rp = driver->CurRoutePoint;
    const engine::Vector3 forward = mine->transform().forward();
    const float lateral = engine::Vector3::Dot(mine->transform().position() - rp.position, rp.wayWidthDir);
    const float heading = engine::Vector3::SignedAngle(forward, rp.direction, engine::Vector3::up);
    engine::Input::SetAxisRaw("Horizontal", engine::Mathf::Clamp(-0.2f * lateral + heading / 15.0f, -1.0f, 1.0f));
}

} // namespace

int main() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-whole-race-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    engine::Engine::SetClock(std::make_unique<engine::VirtualClock>());
    engine::Engine::Reset();
    engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
    engine::StoredSettings::Open(folder / "settings.json");
    engine::SocialPlatform::Install(std::make_shared<engine::LocalSocialPlatform>(folder / "social-platform.json"));
    engine::SetupEngine();
    RegisterGameTypes();
    engine::Screen::SetSize(1280, 720);

    // The client is pointed at the server before the server's rules take their records from the
    // shared configuration store; after that both only read records already read.
    ConfigFileManager& configs = ConfigFileManager::Instance();
    configs.Clear();
    const int port = FreePort();
    configs.SetConfig("Configs/GameServerConfig", GameServerConfig{"127.0.0.1", port});
    configs.GetGameServerConfig();
    configs.GetRewardTypeMaps();
    configs.GetAllSoundConfigs();
    configs.GetCommonWheelFrictionConfigs();
    configs.GetCustomWheelsList();
    configs.GetNameList();
    float metres = 0;
    const int track = LongestTrack(metres);
    if (track < 0) Fail("no track of the track table loads");
    const LevelData& row = configs.GetStandardLevelConfigs()[track];

    {
        Server server(folder / "server.db", port);
        if (!engine::SceneManager::LoadSceneNow(0)) Fail("no loader scene");
        if (!FramesUntil(FrontEndOpen)) Fail("the front end did not open");
        const uint32_t me = NetManager::Instance->loginKey.PlayerID;

        // The player owns the stock car on the track; a slow rival's record is there to race.
        server.Pause();
        CarBaseData stock;
        stock.carIndex = 0;
        PlayerData data = *server.store.LoadPlayerData(me);
        PlayerCarData car;
        car.playerCarBaseData = stock;
        car.OwnedRacingTrack = {static_cast<uint8_t>(track)};
        data.OwnCars = {car};
        data.LastSelectedCar = 0;
        data.Fuel = 100;
        server.store.SavePlayerData(me, data);
        const uint32_t rival = server.store.CreateAccount(true, 0);
        PlayerData rivalData;
        rivalData.OwnCars = {car};
        server.store.SavePlayerData(rival, rivalData);
        server.store.SaveGhostRecord(static_cast<uint16_t>(track),
                                     srv::ServerStore::GhostRecord{rival, 0, row.Time * 2.0f, stock}, 0);
        server.Resume();
        GameDataManager::Instance().RequestPlayerDataFromServer();
        if (!FramesUntil([] { return !NetManager::Instance->isWaitingServerResponse; }))
            Fail("no player data from the server");
        engine::StoredSettings::SetInt(PlayGuideUI::HowToPlayGuideKey, 1); // the guide would pause the race
        GameDataManager::Instance().CurrentGhostPlayerCarData = stock;
        if (!NetHelper::RequestStartGhostPK(rival, 0, static_cast<uint16_t>(track))) Fail("no start request");

        // The start reply: from here the clock runs until the result screen.
        bool started = false;
        engine::Subscription onStart = GameManager::RaceStarting.Subscribe([&] { started = true; });
        if (!FramesUntil([&] { return started; })) Fail("no start reply");
        const double simulatedFrom = engine::Time::time();
        const WallClock::time_point from = WallClock::now();
        RaceState& race = RaceState::Instance();
        bool raced = false;
        int mostCars = 0;
        long frames = 0;
        const long maxFrames = 45L * (row.Time + 120);
        for (; frames < maxFrames; ++frames) {
            if (race.InMatch) raced = true;
            else if (raced) break;
            if (CarManager* cars = CarManager::Instance)
                mostCars = std::max(mostCars, static_cast<int>(cars->allCreatedCars.size()));
            Steer();
            Frame();
        }
        const double wall = std::chrono::duration<double>(WallClock::now() - from).count();
        const double simulated = engine::Time::time() - simulatedFrom;
        engine::Input::ClearAxisRaw("Horizontal");
        if (!raced || race.InMatch || !GameResultUI::Instance) Fail("the race did not reach the result screen");
        const bool won = !GameManager::Instance->rivalFinishedGame && race.LeftTime > 0;
        std::printf("track %d (%s), %.0f m, time limit %d s: %s after %.1f s, %ld frames, up to %d cars at once\n",
                    track, row.LevelName.c_str(), metres, row.Time, won ? "won" : "lost",
                    row.Time - race.LeftTime, frames, mostCars);
        std::printf("%.1f simulated s in %.2f wall-clock s\n", simulated, wall);
        std::printf("whole race: %.0fx real time\n", simulated / wall);
        std::fflush(stdout);
        engine::Engine::Reset(); // the client goes first
    }
    MessageHandlerManager::Instance().Clear();
    GameDataManager::Instance().Reset();
    ConfigFileManager::Instance().Clear();
    engine::SocialPlatform::Install(nullptr);
    engine::StoredSettings::Close();
    std::filesystem::remove_all(folder);
    return 0;
}
