#pragma once
// What the garage's tests share: the game's resource folder with its car models, the UI root
// with the garage sub-screen bound as the front end binds it, the garage manager and resource
// manager on a main object, a small orbit camera registered as the garage's, and a network
// manager whose requests are read back instead of reaching a server.
#include "tests/game/ui/GameUITest.h"

#include "engine/math/Vector3.h"
#include "engine/net/NetBuffer.h"
#include "game/data/PlayerData.h"
#include "game/garage/GarageFrontEnd.h"
#include "game/garage/GarageOrbitCamera.h"
#include "game/garage/GarageUIType.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace engine {
class Camera;
class NetOutgoingMessage;
} // namespace engine

namespace DevAroridi {
class GarageManager;
class GarageUI;
class NetManager;
} // namespace DevAroridi

// The orbit camera as the garage needs it: swipes turn it about the look-at point, pinches move
// it along its view, the look-at point can be raised and panned along z within ±3 m.
class TestOrbitCamera : public DevAroridi::GarageOrbitCamera {
public:
    TestOrbitCamera();
    ~TestOrbitCamera() override;

    void InitCamera(const engine::Vector3& start, const engine::Vector3& lookAt, float heightOffset) override;
    void OnSwipe(const engine::Gesture& gesture) override;
    void OnPinch(const engine::Gesture& gesture) override;
    float SetLookAtHeightOffset(float height) override;
    void MoveLookAtOffset(float dx, float dz) override;
    engine::Vector3 GetLookAtPosition() const override { return lookAt + offset; }
    engine::Camera* GetCamera() const override { return camera; }
    bool LockRotateCamera() const override { return locked; }
    void set_LockRotateCamera(bool on) override { locked = on; }
    bool EnableCameraAnimForUI() const override { return animForUI; }
    void set_EnableCameraAnimForUI(bool on) override { animForUI = on; }

    engine::Camera* camera = nullptr;
    engine::Vector3 lookAt;
    engine::Vector3 offset;
    float distance = 6;
    bool locked = false;
    bool animForUI = false;
    int initCalls = 0;
};

class GarageTest : public GameUITest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The UI root, the garage sub-screen bound, the renderer made, the login screen stopped.
    void SetUpGarageUI();
    // Loads the garage scene and steps frames until its root is there.
    void LoadGarage();
    // A player who owns these models with their stock parts (and the first decal groups).
    static DevAroridi::PlayerData PlayerWithCars(std::initializer_list<uint16_t> models, uint32_t gold = 100000);
    static void Store(const DevAroridi::PlayerData& player);
    static DevAroridi::PlayerData& Player();
    // A network manager that takes requests (its server never answers).
    DevAroridi::NetManager& MakeNet();
    // The last request the network manager took, with the manager freed for the next one; none
    // when it took nothing since the last call.
    std::optional<std::vector<uint8_t>> TakeRequest();
    // Hands a reply to the reply handlers, as the network manager would.
    static bool Reply(const engine::NetOutgoingMessage& message);
    static engine::NetOutgoingMessage ReplyMessage(uint16_t type);

    // A request read up to its body: its type, the login key skipped.
    struct Request {
        uint16_t type = 0;
        engine::NetBuffer body;
    };
    static Request Read(const std::vector<uint8_t>& bytes);

    // The player stored, the garage UI and scene up, the front end's garage page showing `screen`.
    void Open(const DevAroridi::PlayerData& player, DevAroridi::GarageUIType screen);
    static void Press(engine::GameObject* go);
    static bool Visible(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static std::string TextOf(const engine::GameObject* parent, const char* name);
    engine::GameObject* Screen(const char* name) const;
    // The model of the show car, -1 without one.
    int ShownModel() const;

    // What the garage last asked of the front end's Return button.
    bool returnShown = false;
    DevAroridi::GarageFrontEnd::Action returnAction;

    DevAroridi::GarageManager* garage = nullptr;
    DevAroridi::GarageUI* garageUI = nullptr;
    DevAroridi::NetManager* net = nullptr;
    std::unique_ptr<TestOrbitCamera> orbit;
    engine::GameObject* main = nullptr;

private:
    size_t lastRequestCount_ = 0;
};
