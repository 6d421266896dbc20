/*
 * Assembles the running game on the object that carries this component. Control passes straight
 * down Awake: the random seed is set before any manager exists, so a manager may draw random
 * numbers in its own Awake, then the managers follow in list order. A manager can therefore rely
 * during its Awake only on those attached above it.
 */
#include "game/boot/Main.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/data/GameClock.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/SoundManager.h"
#include "game/garage/GarageManager.h"
#include "game/net/NetManager.h"
#include "game/race/CameraManager.h"
#include "game/race/GameManager.h"
#include "game/race/InputManager.h"
#include "game/race/LevelManager.h"
#include "game/services/AdManager.h"
#include "game/services/SocialManager.h"
#include "game/track/NPCCarManager.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarManager.h"

namespace DevAroridi {

void Main::Awake() {
    engine::Random::InitState(GameClock::LocalNow().millisecond);

    engine::GameObject& go = gameObject();
    go.AddComponent<SocialManager>();
    go.AddComponent<InputManager>();
    go.AddComponent<CarManager>();
    go.AddComponent<NPCCarManager>();
    go.AddComponent<GameManager>();
    go.AddComponent<ResourcesManager>();
    // These two are attached switched off and stay so until other code enables them.
    go.AddDisabledComponent<NetManager>();
    go.AddDisabledComponent<GarageManager>();

    engine::GameObject* cameras = engine::GameObject::Create("CameraManager");
    // The cameras live on their own object, which has to be marked separately to survive scene
    // loads.
    engine::DontDestroyOnLoad(cameras);
    cameras->AddComponent<CameraManager>();

    go.AddComponent<SoundManager>();
    go.AddComponent<UIManager>();
    go.AddComponent<LevelManager>();
    // Every video button from the front end on asks it; no scene carries one.
    go.AddComponent<AdManager>();

    engine::Time::set_targetFrameRate(45);
    engine::Log::Info("Start-up: main component and managers attached");
}

} // namespace DevAroridi
