#include "game/vehicle/BaseCar.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/LayerManager.h"
#include "game/frame/MaterialManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Utility.h"
#include "game/vehicle/AntiCarRollover.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"

#include <cmath>

namespace DevAroridi {

using engine::GameObject;
using engine::Quaternion;
using engine::RigidbodyConstraints;
using engine::Vector3;

BaseCar::BaseCar() {
    carWheelColliders.resize(WheelCount);
    carWheelMeshs.resize(WheelCount);
}

// --- Assembly ---

void BaseCar::InitCar(CarType type, const CarData& carConfig, const CarBaseData& playerCarData) {
    // 1.-2. The rigid body and the records.
    carType = type;
    mRigidbody = GetComponent<engine::Rigidbody>();
    if (!mRigidbody) mRigidbody = gameObject().AddComponent<engine::Rigidbody>();
    mCarBaseData = playerCarData;
    isHeldInPlace = false;
    isFreezingRotation = false;
    ApplyConstraints();
    CarConfig = carConfig;
    carDriveType = CarDriveType::FrontDrive;

    // 3. The wheel in use.
    const auto& wheels = ConfigFileManager::Instance().GetWheelConfigs();
    auto wheel = wheels.find(mCarBaseData.usedWheel);
    if (wheel == wheels.end()) {
        // The configuration lacks the record's wheel: the car keeps the figures of an empty
        // wheel record rather than reading past the map.
        engine::Log::Error("No wheel " + std::to_string(mCarBaseData.usedWheel) + " in the wheel configuration");
        mWheelConfig = WheelConfig{};
    } else {
        mWheelConfig = wheel->second;
    }

    // 4. Mass of the parts in use (a part the model lacks weighs nothing).
    engine::Rigidbody* body = mRigidbody.Get();
    body->set_mass(CarConfig.GetCarMass(mCarBaseData));
    body->set_drag(0);
    body->set_angularDrag(AngularDrag);

    // 5. Wheels, wheel models and parts.
    CarUtility::FindCarWheels(&gameObject(), carWheelColliders, carWheelMeshs);
    CreateWheelMeshIfNeed();
    CreateSpoilerIfNeed();
    CreateHoodIfNeed();
    InitWheelsColliderTransform();

    // 6.-7. Centre of mass; everything on the car layer.
    InitMassCenter(0, CarConfig.MassCenterOffsetY, CarConfig.MassCenterOffsetZ);
    Utility::SetGameObjectAndChildrenLayer(&gameObject(), LayerManager::CarLayer);

    // 8.-9. Tyres and suspension.
    float forward = 0, sideways = 0;
    CalculateCurrentWheelFrictions(forward, sideways);
    InitWheels(mWheelConfig, CarConfig.WheelRadius, CarConfig.SuspensionDistance, CarConfig.Spring,
               CarConfig.SpringDamper, CarConfig.ForceAppPointOffset, forward, sideways);

    // 10. Anti-roll.
    AntiCarRollover* antiRoll = GetComponent<AntiCarRollover>();
    if (!antiRoll) antiRoll = gameObject().AddComponent<AntiCarRollover>();
    antiRoll->Init(carWheelColliders, body->mass());

    // 11. Ride height of the origin above the tyres' road plane.
    if (GameObject* model0 = WheelMesh(0)) {
        CarCenterHeight = CarConfig.WheelRadius - transform().InverseTransformPoint(model0->transform().position()).y;
    }
    WheelRadius = CarConfig.WheelRadius;

    // 12. Own body material, under-light, paint.
    BodyMaterial = CarUtility::InitNewBodyColor(this);
    CreateUnderLightIfNeed();
    CarUtility::SetCarMaterial(mCarBaseData.carPaint, this);

    // 13. The decals of the record, projected by the garage's decal system (registered at start-up).
    if (ProjectDecals) ProjectDecals(*this);
    // 14. The scene's reflection on every car material.
    MaterialManager::SetMaterialCubeMapEvnForGameObject(&gameObject());
}

void BaseCar::CreateWheelMeshIfNeed() {
    if (carType == CarType::NPCCar) return;
    for (auto& mesh : carWheelMeshs) {
        if (GameObject* go = mesh.Get()) engine::DestroyImmediate(go);
        mesh.Reset();
    }
    carWheelMeshs.assign(WheelCount, {});

    const auto& wheels = ConfigFileManager::Instance().GetWheelConfigs();
    auto wheel = wheels.find(mCarBaseData.usedWheel);
    if (wheel == wheels.end()) {
        engine::Log::Error("No wheel " + std::to_string(mCarBaseData.usedWheel) + " in the wheel configuration");
        return;
    }
    mWheelConfig = wheel->second;
    ResourcesManager* resources = ResourcesManager::Instance;
    if (!resources) {
        engine::Log::Error("Car wheels need the resource manager");
        return;
    }
    const float d = 2 * CarConfig.WheelRadius;
    for (int i = 0; i < WheelCount; ++i) {
        engine::WheelCollider* collider = Wheel(i);
        if (!collider) continue;
        GameObject* model = resources->CreateCarWheel(mWheelConfig.WheelModelName);
        carWheelMeshs[i] = model;
        engine::Transform& t = model->transform();
        const Vector3 s = t.localScale();
        t.SetParent(&transform(), false);
        t.set_localRotation(Quaternion::identity);
        t.set_localPosition(transform().InverseTransformPoint(collider->transform().position()));
        // Left wheels (even indices) are mirrored.
        t.set_localScale(Vector3(i % 2 == 0 ? -s.x : s.x, d * s.y, d * s.z));
        CarUtility::SetWheelHubPaint(mCarBaseData.WheelHubPaint, model);
    }
    CarUtility::SetAllWheelsOnMaterial(this);
    // Through the wheels' own world frames: the wheel colliders and the ride height are taken
    // from these first placements, which stay as they always were to the bit.
    UpdateWheelModels(true);
}

namespace {

// Replaces a bolt-on part: the old model goes, the new one is parented keeping its own
// car-local placement.
GameObject* ReplacePart(engine::Ref<GameObject>& current, GameObject* car, const std::string& modelName,
                        GameObject* (ResourcesManager::*create)(const std::string&)) {
    if (GameObject* old = current.Get()) engine::DestroyImmediate(old);
    current.Reset();
    ResourcesManager* resources = ResourcesManager::Instance;
    if (!resources) {
        engine::Log::Error("Car parts need the resource manager");
        return nullptr;
    }
    GameObject* part = (resources->*create)(modelName);
    Utility::SetGameobjectParent(part, car);
    current = part;
    return part;
}

} // namespace

void BaseCar::CreateSpoilerIfNeed() {
    if (CarConfig.SpoilerPartsConfig.empty()) return;
    const SpoilerConfig* spoiler = CarConfig.GetSpoilerConfig(mCarBaseData.usedSpoiler);
    if (!spoiler) {
        engine::Log::Error("No spoiler " + std::to_string(mCarBaseData.usedSpoiler) + " for this car model");
        return;
    }
    ReplacePart(SpoilerGameObject, &gameObject(), spoiler->SpoilerModelName, &ResourcesManager::CreateCarSpoiler);
}

void BaseCar::CreateHoodIfNeed() {
    if (CarConfig.HoodPartsConfig.empty()) return;
    const HoodConfig* hood = CarConfig.GetHoodConfig(mCarBaseData.usedHood);
    if (!hood) {
        engine::Log::Error("No hood " + std::to_string(mCarBaseData.usedHood) + " for this car model");
        return;
    }
    ReplacePart(HoodGameObject, &gameObject(), hood->HoodModelName, &ResourcesManager::CreateCarHood);
}

void BaseCar::CreateUnderLightIfNeed() {
    if (!UnderLightMaterial) UnderLightMaterial = CarUtility::InitUnderLightMaterial(this);
    GameObject* light = UnderLightGameObject.Get();
    if (!light) return; // a model without an under-light: nothing to show or hide
    if (mCarBaseData.usedUnderLight == 0) {
        light->SetActive(false);
    } else {
        light->SetActive(true);
        CarUtility::SetCarUnderLightColor(mCarBaseData.UnderLightColor, this);
    }
}

void BaseCar::InitWheelsColliderTransform() {
    for (int i = 0; i < WheelCount; ++i) {
        engine::WheelCollider* collider = Wheel(i);
        GameObject* model = WheelMesh(i);
        if (!collider || !model) continue;
        engine::Transform& t = collider->transform();
        t.set_position(model->transform().position());
        t.Translate(Vector3(0, 0.05f, 0), engine::Space::Self);
        t.set_localRotation(Quaternion::identity);
    }
}

void BaseCar::InitMassCenter(float /*wheelRadius*/, float yOffset, float zOffset) {
    if (!HasChassis()) return;
    Vector3 w[WheelCount];
    for (int i = 0; i < WheelCount; ++i) w[i] = Wheel(i)->transform().position();
    const Vector3 mean = (w[0] + w[1]) * 0.25f + (w[2] + w[3]) * 0.25f;
    mRigidbody->set_centerOfMass(transform().InverseTransformPoint(mean) + Vector3(0, yOffset, zOffset));
}

void BaseCar::InitWheels(const WheelConfig& wheel, float wheelRadius, float suspensionDistance, float spring,
                         float springDamper, float forceAppPointDistance, float forwardFriction,
                         float sidewayFriction) {
    const auto& curves = ConfigFileManager::Instance().GetCommonWheelFrictionConfigs();
    auto curve = [&](size_t i, float stiffness) {
        engine::WheelFrictionCurve c;
        if (i < curves.size()) {
            c.extremumSlip = curves[i].ExtremumSlip;
            c.extremumValue = curves[i].ExtremumValue;
            c.asymptoteSlip = curves[i].AsymptoteSlip;
            c.asymptoteValue = curves[i].AsymptoteValue;
        } else {
            engine::Log::Error("Configs/CarConfig/commonWheelFrction needs a forward and a sideways curve");
        }
        c.stiffness = stiffness;
        return c;
    };
    const engine::WheelFrictionCurve forward = curve(0, forwardFriction);
    const engine::WheelFrictionCurve sideways = curve(1, sidewayFriction);
    for (int i = 0; i < WheelCount; ++i) {
        engine::WheelCollider* w = Wheel(i);
        if (!w) continue;
        w->gameObject().set_layer(LayerManager::WheelLayer);
        w->set_forceAppPointDistance(forceAppPointDistance);
        w->set_mass(wheel.WheelMass);
        w->set_radius(wheelRadius);
        w->set_suspensionDistance(suspensionDistance);
        w->set_suspensionSpring(engine::JointSpring{spring, springDamper, 0.5f});
        w->set_wheelDampingRate(0.1f);
        w->set_forwardFriction(forward);
        w->set_sidewaysFriction(sideways);
    }
    engine::Physics::IgnoreLayerCollision(LayerManager::WallLayer, LayerManager::WheelLayer, true);
}

void BaseCar::CalculateCurrentWheelFrictions(float& forward, float& sideways) const {
    CarUtility::CalculateWheelFrictions(CarConfig, mCarBaseData, forward, sideways);
}

void BaseCar::CalculateCurrentPowerAndTorque(float& power, float& torque) const {
    CarUtility::CalculatePowerAndTorque(mCarBaseData, CarConfig.TorquePowerRatio, power, torque);
}

void BaseCar::CalculateAirResistanceAndDownForce(float& resistance, float& downForce) const {
    resistance = CarConfig.GetAirResistance(mCarBaseData);
    downForce = CarConfig.GetAirDownForce(mCarBaseData);
}

// --- Virtual slots ---

float BaseCar::GetWheelGraphRPM(int wheel) const {
    engine::WheelCollider* w = Wheel(wheel);
    return w ? w->rpm() : 0;
}

std::array<float, 3> BaseCar::GetSteerFactors() const { return baseSteerFactors; }

float BaseCar::GetWheelOnGroundValue() const { return 1; }

void BaseCar::OnCollisionHappen(const engine::Collision&) {}

// --- Each frame ---

void BaseCar::Update() { UpdateWheelTransform(); }

namespace {

// The turn of a wheel model about its axle (its x axis) by `degrees`.
Quaternion AxleTurn(float degrees) {
    const float half = degrees * (engine::Mathf::Deg2Rad * 0.5f);
    return Quaternion(std::sin(half), 0, 0, std::cos(half));
}

// A front model turned by `steer` about the car's up axis, with the spin about its axle of
// `model`, a rotation steer then spin (no roll). The spin's half-angle pair (sin, cos) is read
// straight from the quaternion, without going through Euler angles: for yaw ψ and spin θ it is
// (cos ψ/2 sin θ/2, sin ψ/2 cos θ/2, -sin ψ/2 sin θ/2, cos ψ/2 cos θ/2).
Quaternion SteeredFront(const Quaternion& model, float steer) {
    float s = model.x, c = model.w;
    if (model.x * model.x + model.w * model.w < model.y * model.y + model.z * model.z) {
        s = -model.z; // steered past 90 degrees: the other pair keeps the precision
        c = model.y;
    }
    const float length = std::sqrt(s * s + c * c); // at least 0.7 for a unit quaternion
    s /= length;
    c /= length;
    const float half = steer * (engine::Mathf::Deg2Rad * 0.5f);
    const float sy = std::sin(half), cy = std::cos(half);
    return Quaternion(cy * s, sy * c, -sy * s, cy * c);
}

// Puts a wheel model's origin on the world point p. Under a parent at the root of the scene (a
// car) the parent's pose is undone directly, sparing the parent's whole matrix inverse each frame;
// the model lands on p to within rounding.
void PlaceModel(engine::Transform& model, const Vector3& p) {
    const engine::Transform* parent = model.parent();
    const Vector3 scale = parent ? parent->localScale() : Vector3::one;
    if (!parent || parent->parent() || scale.x == 0 || scale.y == 0 || scale.z == 0) {
        model.set_position(p);
        return;
    }
    const Quaternion q = parent->localRotation(); // unit: every rotation write normalizes
    const Vector3 local = Quaternion(-q.x, -q.y, -q.z, q.w) * (p - parent->localPosition());
    model.set_localPosition(Vector3(local.x / scale.x, local.y / scale.y, local.z / scale.z));
}

} // namespace

const BaseCar::WheelParts& BaseCar::ResolveWheelParts() {
    WheelParts& parts = wheelParts;
    auto colliderId = [&](int i) {
        return i < static_cast<int>(carWheelColliders.size()) ? carWheelColliders[i].id() : engine::ObjectId{};
    };
    auto modelId = [&](int i) {
        return i < static_cast<int>(carWheelMeshs.size()) ? carWheelMeshs[i].id() : engine::ObjectId{};
    };
    bool same = parts.at == engine::Object::invalidationCount();
    for (int i = 0; i < WheelCount && same; ++i)
        same = colliderId(i) == parts.colliderIds[i] && modelId(i) == parts.modelIds[i];
    if (same) return parts;
    for (int i = 0; i < WheelCount; ++i) {
        GameObject* model = WheelMesh(i);
        parts.colliders[i] = Wheel(i);
        parts.frames[i] = parts.colliders[i] ? &parts.colliders[i]->transform() : nullptr;
        parts.models[i] = model ? &model->transform() : nullptr;
        parts.colliderIds[i] = colliderId(i);
        parts.modelIds[i] = modelId(i);
    }
    parts.at = engine::Object::invalidationCount();
    return parts;
}

void BaseCar::UpdateWheelTransform() { UpdateWheelModels(false); }

void BaseCar::UpdateWheelModels(bool throughWorld) {
    const float dt = engine::Time::deltaTime();
    const WheelParts& parts = ResolveWheelParts();
    engine::WheelCollider* const* colliders = parts.colliders;
    engine::Transform* const* models = parts.models;
    // Both front models take model 0's spin and the steer angle: model 1's own spin is not kept.
    engine::Transform* front0 = models[0];
    engine::WheelCollider* collider0 = colliders[0];
    const bool steered = front0 && collider0;
    for (int i = 0; i < WheelCount; ++i) {
        engine::WheelCollider* collider = colliders[i];
        engine::Transform* model = models[i];
        if (!collider || !model) continue;
        engine::Transform& t = *model;
        // Each frame a model beside its wheel under the car body is placed in the body's frame,
        // from the local poses: the wheel's world matrix is left to the physics step, which makes
        // it anyway, and the body's pose is not undone.
        Vector3 local;
        const engine::Transform& frame = *parts.frames[i];
        if (!throughWorld && t.parent() == frame.parent() && collider->GetPositionInParent(frame, local)) {
            t.set_localPosition(local);
        } else {
            PlaceModel(t, throughWorld ? collider->GetFramePosition() : collider->GetWorldPosition());
        }
        if (steered && i < 2) continue; // turned below
        t.set_localRotation(t.localRotation() * AxleTurn(dt * (GetWheelGraphRPM(i) / 60 * 360)));
    }
    if (!steered) return;
    engine::Transform& t0 = *front0;
    const Quaternion spun = t0.localRotation() * AxleTurn(dt * (GetWheelGraphRPM(0) / 60 * 360));
    const Quaternion front = SteeredFront(spun, collider0->steerAngle());
    t0.set_localRotation(front);
    if (engine::Transform* front1 = models[1]) front1->set_localRotation(front);
}

// --- Each physics step ---

void BaseCar::FixedUpdate() {
    Chassis chassis;
    if (GetChassis(chassis)) StepChassis(chassis);
}

void BaseCar::StepChassis(const Chassis& chassis) {
    UpdateSpeed(*chassis.body);
    UpdateSteerCarDirection(*chassis.body, chassis.wheels[0], chassis.wheels[1]);
    UpdateStableCar(*chassis.body);
}

void BaseCar::UpdateSpeed() {
    if (engine::Rigidbody* body = mRigidbody.Get()) UpdateSpeed(*body);
}

void BaseCar::UpdateSpeed(engine::Rigidbody& body) {
    const Vector3 v = body.velocity();
    const Vector3 f = transform().forward();
    const float along = Vector3::Dot(v, f);
    speedMPS = v.magnitude();
    speedSign = along > 0 ? 1.0f : -1.0f;
    SpeedForward = along;
}

float BaseCar::CalculateSteerYaw(float dt, float wheelsOnGround, float steer, float forwardSpeed, float accel,
                                 const std::array<float, 3>& k, bool reverse) {
    if (!(wheelsOnGround > 0.01f) || !(std::fabs(steer) > 0.01f)) return 0;
    float factor = std::min(k[2] + k[0] * std::sqrt(std::fabs(forwardSpeed)), k[1]);
    if (accel < 0.1f && std::fabs(forwardSpeed) < 0.5f) factor = 0; // standing without throttle
    const float yaw = dt * wheelsOnGround * steer * factor;
    return reverse ? -yaw : yaw;
}

void BaseCar::UpdateSteerCarDirection() {
    if (engine::Rigidbody* body = mRigidbody.Get()) UpdateSteerCarDirection(*body, Wheel(0), Wheel(1));
}

void BaseCar::UpdateSteerCarDirection(engine::Rigidbody& body, engine::WheelCollider* front0,
                                      engine::WheelCollider* front1) {
    if (front1) front1->set_steerAngle(mSteer);
    if (front0) front0->set_steerAngle(mSteer);

    const float g = GetWheelOnGroundValue();
    if (g > 0.01f && std::fabs(mSteer) > 0.01f) {
        const float s = Vector3::Dot(body.velocity(), transform().forward());
        const float yaw =
            CalculateSteerYaw(engine::Time::fixedDeltaTime(), g, mSteer, s, mAccel, GetSteerFactors(), IsReverseGear);
        body.MoveRotation(body.rotation() * Quaternion::AngleAxis(yaw, Vector3::up));
    }
    Vector3 spin = body.angularVelocity();
    spin.y = 0;
    body.set_angularVelocity(spin);
}

void BaseCar::UpdateStableCar() {
    if (engine::Rigidbody* body = mRigidbody.Get()) UpdateStableCar(*body);
}

void BaseCar::UpdateStableCar(engine::Rigidbody& body) {
    const float dt = engine::Time::fixedDeltaTime();
    if (accumulatedCollsionY > 0) {
        const float a = accumulatedCollsionY / collsionRmoveTime;
        accumulatedCollsionY -= a * dt;
        const Vector3 force = Vector3::down * std::min(a * 3, maxStableForce);
        StableForce = force;
        body.AddForce(force);
        accumulatedCollsionY = std::max(accumulatedCollsionY, 0.0f);
    }
    if (isFreezingRotation) {
        freezeRotationTime -= dt;
        if (freezeRotationTime < 0) {
            freezeRotationTime = 0;
            isFreezingRotation = false;
            ApplyConstraints();
        } else {
            // Turn toward the road: the forward axis projected onto the road plane.
            const Vector3 n = roadNormal;
            const Vector3 f = transform().forward();
            const Quaternion target = Quaternion::LookRotation(Vector3::Cross(Vector3::Cross(n, f), n), n);
            // At a remaining time of 0 the factor is infinite: the interpolation clamps it.
            const float t = freezeRotationTime > 0 ? dt / freezeRotationTime : 1.0f;
            body.MoveRotation(Quaternion::Slerp(body.rotation(), target, t));
        }
    }
}

void BaseCar::EnableMove(bool enable) {
    isHeldInPlace = !enable;
    ApplyConstraints();
}

void BaseCar::ApplyConstraints() {
    engine::Rigidbody* body = mRigidbody.Get();
    if (!body) return;
    RigidbodyConstraints c = curRigidbodyConstraints;
    if (isHeldInPlace) c = c | RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ;
    if (isFreezingRotation) c = c | RigidbodyConstraints::FreezeRotation;
    body->set_constraints(c);
}

float BaseCar::GetEffectYPos() const {
    engine::WheelCollider* w = Wheel(0);
    return w ? w->transform().position().y + w->radius() : transform().position().y;
}

float BaseCar::CarSpeedToWheelRPM() const { return SpeedForward * 60 / (WheelRadius * 6.28f); }

float BaseCar::WheelRPMToCarSpeed(float rpm) const { return rpm / (60 / (WheelRadius * 6.28f)); }

engine::Vector3 BaseCar::Velocity() const {
    engine::Rigidbody* body = mRigidbody.Get();
    return body ? body->velocity() : Vector3::zero;
}

engine::Vector3 BaseCar::Position() const { return transform().position(); }

// --- Contacts ---

void BaseCar::OnCollisionEnter(const engine::Collision& collision) {
    AccumulatedCollsion(collision);
    const bool road = collision.gameObject && collision.gameObject->layer() == LayerManager::RoadLayer;
    if (!road) {
        FreezeRotation(collision);
        OnCollisionHappen(collision);
    }
}

void BaseCar::OnCollisionStay(const engine::Collision& collision) {
    // The chassis resting on the road is not a hit to settle: its contact carries the settling
    // force itself, so counting it would press the car down harder every step and pin it there.
    const bool road = collision.gameObject && collision.gameObject->layer() == LayerManager::RoadLayer;
    if (!road) AccumulatedCollsion(collision);
}

void BaseCar::AccumulatedCollsion(const engine::Collision& collision) {
    accumulatedCollsionY += collision.impulse.magnitude();
}

void BaseCar::FreezeRotation(const engine::Collision& collision) {
    engine::Rigidbody* body = mRigidbody.Get();
    if (!body) return;
    const float r = collision.impulse.magnitude() / body->mass();
    if (!(r > 1)) return;
    freezeRotationTime = std::min(r * freezeRotationFactor, maxFreezeRotationTime);
    if (!isFreezingRotation) {
        isFreezingRotation = true;
        ApplyConstraints();
        Utility::FindCarGroundHeightAndNormal(transform().position(), 100, roadNormal);
    }
}

} // namespace DevAroridi
