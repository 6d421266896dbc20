#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Counts the physics call-backs its object receives.
struct Recorder : Component {
    int enter = 0, stay = 0, exit = 0;
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    std::vector<std::string> log;
    Collision last;
    std::vector<float> impulses; // |impulse| of every enter and stay
    void OnCollisionEnter(const Collision& c) override {
        ++enter;
        last = c;
        impulses.push_back(c.impulse.magnitude());
        log.push_back("enter " + c.collider->gameObject().name());
    }
    void OnCollisionStay(const Collision& c) override {
        ++stay;
        last = c;
        impulses.push_back(c.impulse.magnitude());
    }
    void OnCollisionExit(const Collision& c) override {
        ++exit;
        log.push_back("exit " + c.collider->gameObject().name());
    }
    void OnTriggerEnter(Collider& other) override {
        ++triggerEnter;
        log.push_back("trigger enter " + other.gameObject().name());
    }
    void OnTriggerStay(Collider&) override { ++triggerStay; }
    void OnTriggerExit(Collider& other) override {
        ++triggerExit;
        log.push_back("trigger exit " + other.gameObject().name());
    }
};

class Contacts_ : public PhysicsTest {};

TEST_F(Contacts_, BeginStayEndWithTheImpulseThatHoldsTheBody) {
    GameObject* ground = Ground(0);
    auto* groundLog = ground->AddComponent<Recorder>();
    Rigidbody* crate = Crate(Vector3(0, 0.6f, 0), 2);
    auto* log = crate->gameObject().AddComponent<Recorder>();
    Steps(60);
    EXPECT_EQ(log->enter, 1);
    EXPECT_GT(log->stay, 50);
    EXPECT_EQ(log->exit, 0);
    // At rest the contact carries the weight: m·g·dt per step, pushing the crate up.
    EXPECT_NEAR(log->last.impulse.y, 2 * 9.81f * kDt, 0.05f * 2 * 9.81f * kDt);
    ASSERT_GT(log->last.contactCount(), 0);
    const ContactPoint& p = log->last.GetContact(0);
    EXPECT_NEAR(p.normal.y, 1, 1e-3f);
    EXPECT_NEAR(p.point.y, 0, 0.02f);
    EXPECT_EQ(p.thisCollider, crate->GetComponent<Collider>());
    EXPECT_EQ(log->last.collider, ground->GetComponent<Collider>());
    EXPECT_EQ(log->last.rigidbody, nullptr);
    // The static side hears the same pair, seen from its side.
    EXPECT_EQ(groundLog->enter, 1);
    EXPECT_NEAR(groundLog->last.impulse.y, -2 * 9.81f * kDt, 0.05f * 2 * 9.81f * kDt);
    EXPECT_EQ(groundLog->last.rigidbody, crate);
    EXPECT_NEAR(groundLog->last.GetContact(0).normal.y, -1, 1e-3f);
    // Thrown up, the contact ends once.
    crate->set_velocity(Vector3(0, 8, 0));
    Steps(10);
    EXPECT_EQ(log->exit, 1);
    EXPECT_EQ(groundLog->exit, 1);
    EXPECT_EQ(log->log, (std::vector<std::string>{"enter Ground", "exit Ground"}));
}

TEST_F(Contacts_, ImpactImpulseAndRelativeVelocityOfTheFirstContact) {
    Ground(0);
    Rigidbody* crate = Crate(Vector3(0, 3, 0), 4);
    auto* log = crate->gameObject().AddComponent<Recorder>();
    float speed = 0;
    for (int i = 0; i < 100 && log->enter == 0; ++i) {
        speed = -crate->velocity().y;
        Steps(1);
    }
    ASSERT_EQ(log->enter, 1);
    // Other minus this, before the step: the ground's zero minus the falling crate's velocity.
    EXPECT_NEAR(log->last.relativeVelocity.y, speed, 1e-3f);
    // The solver stopped the fall: about m · v.
    EXPECT_GT(log->impulses.front(), 0.5f * 4 * speed);
    EXPECT_LT(log->impulses.front(), 1.5f * 4 * speed);
}

TEST_F(Contacts_, TriggersReportEnterStayExitOnBothSidesButNotToOtherTriggers) {
    Ground(0);
    GameObject* gate = GameObject::Create("Gate");
    gate->transform().set_position(Vector3(0, 4, 0));
    auto* box = gate->AddComponent<BoxCollider>();
    box->set_size(Vector3(4, 1, 4));
    box->set_isTrigger(true);
    auto* gateLog = gate->AddComponent<Recorder>();
    // A static trigger next to it never reports the gate.
    GameObject* other = GameObject::Create("OtherTrigger");
    other->transform().set_position(Vector3(0, 4, 0.8f));
    other->AddComponent<SphereCollider>()->set_isTrigger(true);
    auto* otherLog = other->AddComponent<Recorder>();

    Rigidbody* crate = Crate(Vector3(0, 6, 0));
    crate->gameObject().AddComponent<SphereCollider>(); // the same body: not a contact pair
    auto* crateLog = crate->gameObject().AddComponent<Recorder>();
    Steps(150);
    // It fell through the gate (a trigger does not stop it) onto the ground.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(gateLog->triggerEnter, 2); // the crate's two colliders
    EXPECT_EQ(gateLog->triggerExit, 2);
    EXPECT_GT(gateLog->triggerStay, 4);
    EXPECT_EQ(crateLog->triggerEnter, 2 + 2); // the gate, and the other trigger the crate passes through
    EXPECT_EQ(gateLog->enter + gateLog->stay, 0);
    EXPECT_EQ(otherLog->triggerEnter, 2);
    for (const std::string& line : otherLog->log) EXPECT_EQ(line.find("Gate"), std::string::npos) << line;
    EXPECT_EQ(crateLog->enter, 2); // box and sphere both touch the ground
}

TEST_F(Contacts_, ContactsGoToTheBodysObjectAndTheChildCollidersObject) {
    Ground(0);
    GameObject* car = GameObject::Create("Car");
    car->transform().set_position(Vector3(0, 1, 0));
    auto* rb = car->AddComponent<Rigidbody>();
    GameObject* shell = GameObject::Create("Shell");
    shell->transform().SetParent(&car->transform(), false);
    shell->AddComponent<BoxCollider>();
    auto* carLog = car->AddComponent<Recorder>();
    auto* shellLog = shell->AddComponent<Recorder>();
    carLog->set_enabled(false); // disabled components hear them too
    Steps(60);
    EXPECT_EQ(carLog->enter, 1);
    EXPECT_EQ(shellLog->enter, 1);
    EXPECT_EQ(shellLog->last.GetContact(0).thisCollider, shell->GetComponent<Collider>());
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);
}

TEST_F(Contacts_, LayerMatrixAndIgnoredPairsLetBodiesPassThrough) {
    struct Case {
        const char* name;
        int crateLayer;
        bool ignoreLayers;
        bool ignorePair;
        bool falls;
    };
    const Case cases[] = {
        {"plain", 8, false, false, false},
        {"layers 8 and 16 ignored", 8, true, false, true},
        {"other layer unaffected", 9, true, false, false},
        {"pair ignored", 8, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        GameObject* road = Ground(0, 16, "Road");
        auto* roadLog = road->AddComponent<Recorder>();
        Rigidbody* crate = Crate(Vector3(0, 2, 0));
        crate->gameObject().set_layer(c.crateLayer);
        if (c.ignoreLayers) Physics::IgnoreLayerCollision(8, 16);
        if (c.ignorePair) Physics::IgnoreCollision(crate->GetComponent<Collider>(), road->GetComponent<Collider>());
        Steps(60);
        EXPECT_EQ(crate->transform().position().y < -1, c.falls);
        EXPECT_EQ(roadLog->enter, c.falls ? 0 : 1);
    }
}

TEST_F(Contacts_, IgnoringAPairInContactEndsItAndRestoringItBringsItBack) {
    GameObject* road = Ground(0);
    Rigidbody* crate = Crate(Vector3(0, 0.5f, 0));
    auto* log = crate->gameObject().AddComponent<Recorder>();
    Steps(10);
    ASSERT_EQ(log->enter, 1);
    Physics::IgnoreCollision(crate->GetComponent<Collider>(), road->GetComponent<Collider>());
    EXPECT_TRUE(Physics::GetIgnoreCollision(road->GetComponent<Collider>(), crate->GetComponent<Collider>()));
    Steps(1);
    EXPECT_EQ(log->exit, 1);
    Steps(5);
    EXPECT_LT(crate->transform().position().y, 0.45f); // sinking
    Physics::IgnoreCollision(crate->GetComponent<Collider>(), road->GetComponent<Collider>(), false);
    Steps(1);
    EXPECT_EQ(log->enter, 2);
}

TEST_F(Contacts_, ADisabledColliderLeavesWithoutAnExit) {
    Ground(0);
    Rigidbody* crate = Crate(Vector3(0, 0.5f, 0));
    auto* log = crate->gameObject().AddComponent<Recorder>();
    Steps(5);
    crate->GetComponent<Collider>()->set_enabled(false);
    Steps(10);
    EXPECT_EQ(log->exit, 0);
    EXPECT_LT(crate->transform().position().y, 0.4f); // nothing holds it up
    crate->GetComponent<Collider>()->set_enabled(true);
    crate->transform().set_position(Vector3(0, 0.5f, 0));
    crate->set_velocity(Vector3::zero);
    Steps(5);
    EXPECT_EQ(log->enter, 2);
}

TEST_F(Contacts_, ATriggerCarriedByABodyReportsToItsOwnObject) {
    // A pass-by box: a trigger child of one car, which ignores that car's own body collider,
    // sees the other car go by.
    GameObject* car = GameObject::Create("Car");
    car->set_layer(8);
    auto* shell = car->AddComponent<BoxCollider>();
    auto* rb = car->AddComponent<Rigidbody>();
    rb->set_useGravity(false);
    GameObject* detector = GameObject::Create("Detector");
    detector->set_layer(15);
    detector->transform().SetParent(&car->transform(), false);
    auto* box = detector->AddComponent<BoxCollider>();
    box->set_size(Vector3(20, 2, 4));
    box->set_isTrigger(true);
    Physics::IgnoreCollision(shell, box);
    auto* detectorLog = detector->AddComponent<Recorder>();
    auto* carLog = car->AddComponent<Recorder>();

    Rigidbody* other = Crate(Vector3(-20, 0, 0), 1, "Other");
    other->gameObject().set_layer(8);
    other->set_useGravity(false);
    other->set_velocity(Vector3(20, 0, 3)); // passes beside the car, through the box
    rb->set_velocity(Vector3(0, 0, 3));
    other->transform().set_position(Vector3(-20, 0, 1.5f));
    Steps(100);
    EXPECT_EQ(detectorLog->triggerEnter, 1);
    EXPECT_EQ(detectorLog->triggerExit, 1);
    EXPECT_EQ(carLog->triggerExit, 1); // the body's object hears it too
    EXPECT_EQ(detectorLog->log, (std::vector<std::string>{"trigger enter Other", "trigger exit Other"}));
    EXPECT_EQ(carLog->enter, 0);
    // The box moved with the car.
    EXPECT_NEAR(box->bounds().center.z, car->transform().position().z, 1e-3f);
    EXPECT_GT(car->transform().position().z, 5);
}

TEST_F(Contacts_, ABodysCollidersTurnStaticWhenItIsDisabled) {
    Ground(0);
    Rigidbody* shelf = Crate(Vector3(0, 3, 0), 1, "Shelf");
    shelf->set_useGravity(false);
    shelf->set_isKinematic(true);
    Steps(1);
    shelf->set_enabled(false); // its box stays where it is, now static
    Rigidbody* crate = Crate(Vector3(0, 5, 0));
    Steps(100);
    EXPECT_NEAR(crate->transform().position().y, 4, 0.03f);
    EXPECT_EQ(shelf->transform().position().y, 3);
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), crate);
    EXPECT_EQ(shelf->GetComponent<Collider>()->attachedRigidbody(), nullptr);
}

TEST_F(Contacts_, MeshCollidersOnBodies) {
    // A kinematic body keeps its triangles; a dynamic one falls back to the hull, with a warning.
    const std::vector<Vector3> cube{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                    {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                    {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
    const std::vector<int> faces{0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                 3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    Ground(0);
    LogCapture log;
    GameObject* rock = GameObject::Create("Rock");
    rock->transform().set_position(Vector3(0, 3, 0));
    rock->AddComponent<MeshCollider>()->SetMesh(cube, faces);
    auto* rb = rock->AddComponent<Rigidbody>();
    Steps(100);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "convex hull"));
    EXPECT_NEAR(rock->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb->centerOfMass().y, 0, 1e-3f);

    GameObject* decal = GameObject::Create("Decal");
    decal->set_layer(27);
    decal->transform().set_position(Vector3(5, 2, 0));
    decal->AddComponent<MeshCollider>()->SetMesh(cube, faces);
    decal->AddComponent<Rigidbody>()->set_isKinematic(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(5.2f, 10, 0.1f), Vector3::down, hit, 100, 1 << 27));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_EQ(hit.rigidbody(), decal->GetComponent<Rigidbody>());
    Steps(10);
    EXPECT_EQ(decal->transform().position(), Vector3(5, 2, 0)); // kinematic: it stays
}

// Call-backs of several components, shared across them, to check their order.
std::vector<std::string> calls;

// Hears the contact begin and end and the trigger begin; keeps the other defaults.
struct Listener : Component {
    std::string label;
    void OnCollisionEnter(const Collision& c) override { calls.push_back(label + " enter " + c.gameObject->name()); }
    void OnCollisionExit(const Collision& c) override { calls.push_back(label + " exit " + c.gameObject->name()); }
    void OnTriggerEnter(Collider& other) override { calls.push_back(label + " trigger " + other.gameObject().name()); }
};

// Throws from every contact and trigger begin, after noting the call.
struct Faulty : Component {
    void OnCollisionEnter(const Collision&) override {
        calls.push_back("faulty enter");
        throw std::runtime_error("bent bumper");
    }
    void OnTriggerEnter(Collider&) override {
        calls.push_back("faulty trigger");
        throw std::runtime_error("bent gate");
    }
};

struct Silent : Component {}; // handles nothing

// Adds a Recorder to its object from its first stay call-back.
struct Recruiter : Component {
    Recorder* recruit = nullptr;
    void OnCollisionStay(const Collision&) override {
        if (!recruit) recruit = gameObject().AddComponent<Recorder>();
    }
};

TEST_F(Contacts_, ListenersAddedBetweenOrDuringCallBacksHearFromTheNextStep) {
    // Each delivery lists the receivers' components afresh: one added between steps hears the
    // next step, one added inside a call-back the step after (not the list being walked).
    Ground(0);
    Rigidbody* crate = Crate(Vector3(0, 0.5f, 0));
    auto* first = crate->gameObject().AddComponent<Recorder>();
    Steps(20);
    ASSERT_GT(first->stay, 0);
    auto* late = crate->gameObject().AddComponent<Recorder>();
    auto* recruiter = crate->gameObject().AddComponent<Recruiter>();
    Steps(1);
    EXPECT_EQ(late->stay, 1);
    ASSERT_NE(recruiter->recruit, nullptr);
    EXPECT_EQ(recruiter->recruit->stay, 0);
    Steps(2);
    EXPECT_EQ(late->stay, 3);
    EXPECT_EQ(recruiter->recruit->stay, 2);
}

TEST_F(Contacts_, EveryHandlerHearsInOrderAndAThrowingOneIsLoggedByTypeAndObject) {
    calls.clear();
    GameObject* ground = Ground(0);
    ground->AddComponent<Silent>();
    ground->AddComponent<Listener>()->label = "ground";
    // A trigger the car falls through before it lands.
    GameObject* gate = GameObject::Create("Gate");
    gate->transform().set_position(Vector3(0, 2, 0));
    gate->AddComponent<BoxCollider>()->set_isTrigger(true);
    gate->AddComponent<Listener>()->label = "gate";

    GameObject* car = GameObject::Create("Car");
    car->transform().set_position(Vector3(0, 3.5f, 0));
    car->AddComponent<Rigidbody>();
    car->AddComponent<Listener>()->label = "car1";
    car->AddComponent<Silent>();
    car->AddComponent<Faulty>();
    car->AddComponent<Listener>()->label = "car2";
    GameObject* shell = GameObject::Create("Shell");
    shell->transform().SetParent(&car->transform(), false);
    shell->AddComponent<BoxCollider>();
    shell->AddComponent<Listener>()->label = "shell";

    LogCapture log;
    for (int i = 0; i < 150 && calls.size() < 12; ++i) Steps(1);
    // The pair's first side (the gate, then the ground, enabled before the car's collider)
    // first; then the car's side: the body's object in attach order, then the collider's.
    // The throw stops neither the components after it nor the other side.
    EXPECT_EQ(calls, (std::vector<std::string>{"gate trigger Shell", "car1 trigger Gate", "faulty trigger",
                                               "car2 trigger Gate", "shell trigger Gate", "ground enter Shell",
                                               "car1 enter Ground", "faulty enter", "car2 enter Ground",
                                               "shell enter Ground"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Faulty.OnTriggerEnter on 'Car': bent gate"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Faulty.OnCollisionEnter on 'Car': bent bumper"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_NEAR(car->transform().position().y, 0.5f, 0.05f); // it landed and rests on the ground

    // Thrown up, the contact ends on both sides, the ground's first.
    calls.clear();
    car->GetComponent<Rigidbody>()->set_velocity(Vector3(0, 3, 0));
    Steps(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"ground exit Shell", "car1 exit Ground", "car2 exit Ground",
                                               "shell exit Ground"}));
}

} // namespace
