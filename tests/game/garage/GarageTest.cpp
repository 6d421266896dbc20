/*
 * Lets garage tests run the real managers without a server. Setup registers the engine and game
 * types, empties the process-wide singletons and then creates the camera and garage manager, so
 * each test starts from the same state. A test stores a player, binds the screen and loads the
 * scene, or has Open do all three in that order. Network tests take another path: MakeNet leaves a
 * request connecting, TakeRequest lifts its bytes out, Read splits them, and Reply feeds an answer
 * straight to the handlers.
 */
#include "tests/game/garage/GarageTest.h"

#include "engine/core/Transform.h"
#include "engine/input/TouchGestures.h"
#include "engine/math/Mathf.h"
#include "engine/net/NetIncomingMessage.h"
#include "engine/net/NetOutgoingMessage.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/GameServerConfig.h"
#include "game/frame/ResourcesManager.h"
#include "game/garage/DecalSystem.h"
#include "game/garage/GarageFrontEnd.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageRegistration.h"
#include "game/garage/GarageUI.h"
#include "game/net/LoginUI.h"
#include "game/net/MessageHandlerManager.h"
#include "game/net/NetManager.h"
#include "game/net/NetRegistration.h"
#include "game/services/ServicesRegistration.h"
#include "game/ui/MutexButton.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"
#include "game/vehicle/WorldRegistration.h"

using namespace DevAroridi;
using engine::Vector3;

// --- The orbit camera ---

TestOrbitCamera::TestOrbitCamera() {
    // The camera lives on its own persistent object, so loading or releasing a garage scene does
    // not take it away.
    engine::GameObject* go = engine::GameObject::Create("GameCamera");
    go->set_tag("MainCamera");
    engine::DontDestroyOnLoad(go);
    camera = go->AddComponent<engine::Camera>();
    Register(this);
}

TestOrbitCamera::~TestOrbitCamera() = default;

// The look-at point and offset are set before the camera is aimed, because GetLookAtPosition adds
// the two.
void TestOrbitCamera::InitCamera(const Vector3& start, const Vector3& point, float heightOffset) {
    ++initCalls;
    engine::Transform& t = camera->transform();
    t.SetParent(nullptr, true);
    t.set_position(start);
    lookAt = point;
    offset = Vector3(0, heightOffset, 0);
    t.LookAt(GetLookAtPosition());
    // From (0, 1, 5) towards (0, 0, 0) with a height offset of 1, the target is (0, 1, 0) and the
    // distance 5. It is not clamped here; the first pinch does that.
    distance = (start - GetLookAtPosition()).magnitude();
}

// A swipe across the full screen width is half a turn, so 320 on a width of 1280 gives 45 degrees.
// The distance stays the same.
void TestOrbitCamera::OnSwipe(const engine::Gesture& gesture) {
    if (locked) return;
    camera->transform().RotateAround(GetLookAtPosition(), Vector3::up,
                                     gesture.deltaPosition.x / static_cast<float>(engine::Screen::width()) * 180);
}

void TestOrbitCamera::OnPinch(const engine::Gesture& gesture) {
    // With a distance of 6, a pinch of 256 on a width of 1280 gives 6 - 2 = 4. The result is held
    // between 3 and 9.
    distance =
        engine::Mathf::Clamp(distance - gesture.deltaPinch / static_cast<float>(engine::Screen::width()) * 10, 3, 9);
    engine::Transform& t = camera->transform();
    // The rotation is kept and the camera slides along its own view line, so the target stays in
    // the centre.
    t.set_position(GetLookAtPosition() - t.forward() * distance);
}

// Returns the previous height so a caller can put it back. The whole offset is replaced, which
// also drops any pan along z.
float TestOrbitCamera::SetLookAtHeightOffset(float height) {
    const float old = offset.y;
    offset = Vector3(0, height, 0);
    camera->transform().LookAt(GetLookAtPosition());
    return old;
}

void TestOrbitCamera::MoveLookAtOffset(float, float dz) {
    offset.x = 0;
    // The limit applies to the accumulated pan, not to the step: 2.5 plus 1 ends at 3. Sideways
    // movement is ignored.
    offset.z = engine::Mathf::Clamp(offset.z + dz, -3, 3);
    engine::Transform& t = camera->transform();
    t.set_position(GetLookAtPosition() - t.forward() * distance);
}

// --- The garage ---

void GarageTest::SetUp() {
    GameUITest::SetUp();
    engine::RegisterPhysicsTypes();
    engine::RegisterPhysicsLoaders();
    engine::RegisterRenderTypes();
    engine::RegisterRenderLoaders();
    engine::PhysicsWorld::Get();
    // The garage's layer and those below it, as start-up registers them (the frame's is done).
    RegisterWorld();
    RegisterNet();
    RegisterServices();
    RegisterGarage();
    engine::StoredSettings::Close();
    ConfigFileManager::Instance().Clear();
    MessageHandlerManager::Instance().Clear();
    DecalSystem::Instance().Reset();
    GarageFrontEnd::Clear();
    MutexButton::ClearCache();
    // Records the latest request in the fixture for tests to inspect. It captures this, so it must
    // not be called once the fixture is gone.
    GarageFrontEnd::ShowReturnButtonHook = [this](bool show, GarageFrontEnd::Action action) {
        returnShown = show;
        returnAction = std::move(action);
    };
    orbit = std::make_unique<TestOrbitCamera>();
    main = engine::GameObject::Create("GarageMain");
    engine::DontDestroyOnLoad(main);
    main->AddComponent<ResourcesManager>();
    // Added disabled; asking for the garage scene is what switches it on.
    garage = main->AddDisabledComponent<GarageManager>();
}

void GarageTest::TearDown() {
    DecalSystem::Instance().Reset();
    GarageFrontEnd::Clear();
    MutexButton::ClearCache();
    // Frees only the helper. The camera component belongs to its game object and is not deleted
    // here.
    orbit.reset();
    GameUITest::TearDown();
    MessageHandlerManager::Instance().Clear();
    ConfigFileManager::Instance().Clear();
    engine::StoredSettings::Close();
}

void GarageTest::SetUpGarageUI() {
    SetUpUI();
    if (LoginUI::Instance) engine::DestroyImmediate(LoginUI::Instance);
    engine::GameObject* screen = UI("GarageUI");
    ASSERT_NE(screen, nullptr) << "the front end's template holds the garage sub-screen";
    garageUI = screen->AddComponent<GarageUI>();
    garageUI->InitGarageUI();
}

void GarageTest::LoadGarage() {
    garage->LoadGarageScene();
    for (int i = 0; i < 200 && !garage->GetGarageSceneRoot(); ++i) Frames(1);
    // A fatal assertion leaves only this function, so a calling test that depends on the root
    // still runs on after a failure.
    ASSERT_NE(garage->GetGarageSceneRoot(), nullptr);
}

DevAroridi::PlayerData GarageTest::PlayerWithCars(std::initializer_list<uint16_t> models, uint32_t gold) {
    PlayerData p;
    p.Gold = gold;
    for (uint16_t model : models) {
        const CarData& data = CarUtility::GetCarConfigByCarIndex(model);
        PlayerCarData car;
        CarBaseData& base = car.playerCarBaseData;
        base.carIndex = model;
        base.carPaint = data.StockCarPaint;
        base.usedWheel = static_cast<uint8_t>(data.StockWheel);
        car.ownCarParts.bodys = {0};
        // The mounted wheel is also listed as owned, which keeps the record consistent for models
        // whose stock wheel is not 0.
        car.ownCarParts.wheels = {base.usedWheel};
        car.ownCarParts.Spoilers = {0};
        car.ownCarParts.Hoods = {0};
        car.ownCarParts.UnderLights = {0};
        car.ownCarParts.DecalGroups = {0, 1, 2};
        p.OwnCars.push_back(car);
    }
    return p;
}

// Stores a copy, so later changes to the argument have no effect; edit through Player() instead.
// The background is reset along with it.
void GarageTest::Store(const DevAroridi::PlayerData& player) {
    GameDataManager::Instance().MyPlayer = player;
    GameDataManager::Instance().PlayerBackground = ServerPlayerBackground{};
}

// Needs a stored player, since the optional is dereferenced without a check.
DevAroridi::PlayerData& GarageTest::Player() { return *GameDataManager::Instance().MyPlayer; }

DevAroridi::NetManager& GarageTest::MakeNet() {
    // A port nothing listens on: requests are taken and stay connecting.
    ConfigFileManager::Instance().SetConfig("Configs/GameServerConfig", GameServerConfig{"127.0.0.1", 1});
    engine::GameObject* go = engine::GameObject::Create("NetMain");
    engine::DontDestroyOnLoad(go);
    // Added disabled so that Init can run, with the configuration above in place, before the
    // component is enabled.
    net = go->AddDisabledComponent<NetManager>();
    EXPECT_TRUE(net->Init());
    net->set_enabled(true);
    return *net;
}

std::optional<std::vector<uint8_t>> GarageTest::TakeRequest() {
    if (!net || !net->isWaitingServerResponse) return std::nullopt;
    // The bytes are copied first; then the pending work is stopped and the waiting flag cleared,
    // so the next request can be accepted.
    std::vector<uint8_t> bytes = net->curSendingMsgData;
    net->StopAllCoroutines();
    net->isWaitingServerResponse = false;
    return bytes;
}

bool GarageTest::Reply(const engine::NetOutgoingMessage& message) {
    const auto bytes = message.Data();
    engine::NetIncomingMessage incoming(engine::NetIncomingMessageType::Data,
                                        std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return MessageHandlerManager::Instance().ProcessMessage(incoming);
}

// Writes the type first; the caller appends the body fields in the order the handler reads them.
engine::NetOutgoingMessage GarageTest::ReplyMessage(uint16_t type) {
    engine::NetOutgoingMessage m;
    m.Write(type);
    return m;
}

// Reads 2 + 4 + 2 bytes, so the returned buffer stands at byte 8, where the request's own fields
// begin.
GarageTest::Request GarageTest::Read(const std::vector<uint8_t>& bytes) {
    Request r{0, engine::NetBuffer(bytes)};
    r.type = r.body.ReadUInt16();
    r.body.ReadUInt32(); // the login key
    r.body.ReadUInt16();
    return r;
}

// The player is stored first because the screen and the show car are both filled from that record.
void GarageTest::Open(const DevAroridi::PlayerData& player, DevAroridi::GarageUIType screen) {
    Store(player);
    SetUpGarageUI();
    LoadGarage();
    UIManager::Instance->ShowUI(UIType::StartUI);
    garageUI->gameObject().SetActive(true); // the front end's garage page
    garageUI->Show(screen);
}

void GarageTest::Press(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    auto* button = go->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << go->name();
    button->Press();
}

std::string GarageTest::TextOf(const engine::GameObject* parent, const char* name) {
    engine::GameObject* go = UIManager::FindUIByName(name, parent);
    auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
    // A missing node or component gives a marker with its name, so a comparison fails readably
    // instead of crashing.
    return text ? text->text() : "<no text " + std::string(name) + ">";
}

engine::GameObject* GarageTest::Screen(const char* name) const { return UI(name, &garageUI->gameObject()); }

int GarageTest::ShownModel() const { return garage->thisCar ? garage->thisCar->GetCarBaseData().carIndex : -1; }
