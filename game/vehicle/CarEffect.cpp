/*
 * Drives a car's smoke, afterburner, brake-light, spark and skid-mark effects from its motion and
 * contacts. Init takes effects from the shared pool, attaches them switched off and keeps the slip
 * arrays it is given; a routine one frame later finds the brake lights. From then on Update turns
 * slips into smoke, runs the burst timer and passes on brake changes. The collision callbacks hold
 * one spark for each touching collider and give it back to the pool when contact ends.
 */
#include "game/vehicle/CarEffect.h"

#include "game/frame/LayerManager.h"
#include "game/frame/Utility.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarLightsInfo.h"
#include "game/vehicle/CarUtility.h"
#include "game/vehicle/DravelSkidmarks.h"
#include "game/vehicle/EffectManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>

namespace DevAroridi {

namespace {
// Accepts null so that a pool request that yields nothing and an effect without particles can be
// handled by the same check.
engine::ParticleSystem* ParticlesOf(engine::GameObject* go) {
    return go ? go->GetComponent<engine::ParticleSystem>() : nullptr;
}
} // namespace

// Slip signs do not matter, and forward slip counts only in proportion to the throttle. Sideways
// slip 0.125 with forward slip 0.25 at half throttle gives (0.5625 + 0.25) * 60 = 48.75, cut to
// 48; sideways slip 0.25 alone gives 67 and is held at MaxSmokeRate, 50.
int CarEffect::SmokeEmissionRate(float sidewaySlip, float forwardSlip, float accel) {
    float s = std::fabs(sidewaySlip);
    float f = std::fabs(forwardSlip);
    int rate = static_cast<int>((s * 4.5f + f * accel * 2.0f) * 60.0f);
    return std::min(rate, MaxSmokeRate);
}

// The puffs grow with sideways slip in either direction: slip 0 gives size 4, 0.5 gives 8 and 1
// gives 12.
float CarEffect::SmokeStartSize(float sidewaySlip) { return engine::Mathf::Lerp(4.0f, 12.0f, std::fabs(sidewaySlip)); }

// Looked up on the same object at each call, so callers must handle null when there is no car
// component.
BaseCar* CarEffect::Body() const { return gameObject().GetComponent<BaseCar>(); }

// The car must not be null, while theCar stays empty for a car that is not a Car, which then gets
// no afterburner cycle and no brake updates. The slip arrays are shared rather than copied, so
// Update sees values written to them after this call.
void CarEffect::Init(BaseCar* car, std::shared_ptr<std::array<float, 4>> forwardSlips,
                     std::shared_ptr<std::array<float, 4>> sidewaySlips) {
    leftNoneBuringTime = static_cast<float>(engine::Random::Range(1, 5));
    theCar = dynamic_cast<Car*>(car);
    CurForwardSlips = std::move(forwardSlips);
    CurSidewaySlips = std::move(sidewaySlips);
    engine::Transform& carTransform = car->gameObject().transform();
    EffectManager& pool = EffectManager::Instance();

    // Rear-wheel smoke, looking backwards.
    const auto& wheels = car->GetCarWheels();
    // The rear wheels are expected at indices 2 and 3; a car with fewer than four wheels, or with
    // either of these empty, gets no smoke.
    if (wheels.size() >= 4 && wheels[2] && wheels[3]) {
        float r = wheels[2]->radius();
        // Offsets scale with the wheel radius, so the smoke sits in the same place relative to the
        // tyre on any wheel size. For a radius of 0.4 they are 0.2 to each side and 0.4 along z.
        engine::Vector3 offsets[2] = {engine::Vector3(-0.5f * r, 0, r), engine::Vector3(0.5f * r, 0, r)};
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* smoke = pool.GetEffect("WheelSmoke");
            engine::ParticleSystem* ps = ParticlesOf(smoke);
            if (ps == nullptr) continue;
            Utility::SetGameObjectAndChildrenLayer(smoke, LayerManager::EffectLayer);
            // No particles until Update sets a rate from the slips.
            ps->set_emissionRate(0);
            smoke->transform().SetParent(&carTransform, false);
            smoke->transform().set_localRotation(engine::Quaternion::LookRotation(engine::Vector3::back));
            smoke->transform().set_localPosition(wheels[2 + i]->gameObject().transform().localPosition() + offsets[i]);
            allWheelSmokes.emplace_back(ps);
        }
    }

    // Afterburner flames and their lights.
    int points = 0;
    for (engine::GameObject* point : car->gameObject().SelfAndDescendants(true)) {
        if (!point->CompareTag("AfterBurnerPoint")) continue;
        ++points;
        engine::GameObject* flame = pool.GetEffect("WFX_FlameThrower");
        if (engine::ParticleSystem* ps = ParticlesOf(flame)) {
            Utility::SetGameObjectAndChildrenLayer(flame, LayerManager::EffectLayer);
            flame->transform().SetParent(&point->transform(), false);
            flame->transform().set_localRotation(engine::Quaternion::identity);
            flame->transform().set_localPosition(engine::Vector3::zero);
            flame->SetActive(false);
            allAfterBurners.emplace_back(ps);
        } else {
            // The empty entry keeps this list in step with allBurnerLights, because
            // EnableAfterBurners pairs flame and light by index.
            allAfterBurners.emplace_back(nullptr);
        }
        engine::GameObject* lightObject = engine::GameObject::Create("light");
        lightObject->transform().SetParent(&point->transform(), false);
        lightObject->transform().set_localPosition(engine::Vector3(0, 0, 0.1f));
        auto* light = lightObject->AddComponent<engine::Light>();
        light->set_type(engine::LightType::Point);
        light->set_range(1);
        light->set_bounceIntensity(0);
        light->set_color(engine::Color::white);
        // The mask limits the flash to objects on the car layer, so the road is not lit unless it
        // shares that layer.
        light->set_cullingMask(LayerManager::CarLayerMask);
        light->set_enabled(false);
        allBurnerLights.emplace_back(light);
    }
    // A car without points, or without power, has no cycle at all (no flames, no sound).
    if (points > 0 && theCar) {
        float hp = theCar->MaxEnginePower / CarUtility::HPToPower;
        if (hp > 0) {
            // More power means shorter pauses between bursts: 280 hp waits 3 to 10 seconds, 560 hp
            // waits 1.5 to 5. The check above keeps zero power from being divided by.
            burnMinTime = 3.0f / (hp / 280.0f);
            burnMaxTime = 10.0f / (hp / 280.0f);
            hasBurnerCycle = true;
        }
    }

    if (car->carType == CarType::MyCar) {
        engine::GameObject* marksObject = engine::GameObject::Create("skidmarksGameObject");
        auto* marks = marksObject->AddComponent<DravelSkidmarks>();
        marks->Init(car, wheels);
        skidmarksGameObject = marksObject;
    }

    // Until this routine has run, the brake-light references are empty and NotifyBrake changes
    // nothing.
    StartCoroutine(FindBrakeLightsNextFrame());
}

engine::Routine CarEffect::FindBrakeLightsNextFrame() {
    co_await engine::NextFrame();
    for (engine::GameObject* go : gameObject().SelfAndDescendants(true)) {
        // If several objects carry the tag, the last one found is kept.
        if (go->CompareTag("brakeOnLight")) brakeLightOn = go;
        if (go->CompareTag("brakeOffLight")) brakeLightOff = go;
    }
    carLightsInfo = gameObject().GetComponent<CarLightsInfo>();
    FindBrakeLightRenderer();
    // Puts the lights into a known off state, whichever way the model was saved.
    NotifyBrake(false);
}

// Recognises the brake-light renderer by its main texture. Either texture counts as a match, so
// the search works whether the light is on or off, and the first match ends it.
void CarEffect::FindBrakeLightRenderer() {
    CarLightsInfo* info = carLightsInfo.Get();
    if (info == nullptr) return;
    for (auto* renderer : gameObject().GetComponentsInChildren<engine::MeshRenderer>(false)) {
        auto material = renderer->sharedMaterial();
        if (!material) continue;
        auto texture = material->mainTexture();
        if (texture && (texture == info->BrakeLightOff || texture == info->BrakeLightOn)) {
            brakeLightRender = renderer;
            return;
        }
    }
    if (!brakeLightRender) engine::Log::Error("can not find brakeLightRender");
}

// Two kinds of model are served. With a CarLightsInfo the texture is swapped and the on/off
// objects are left alone; otherwise the two objects are toggled.
void CarEffect::NotifyBrake(bool on) {
    if (CarLightsInfo* info = carLightsInfo.Get()) {
        // A failed search is tried again at each call, so a model without a matching renderer logs
        // the error again on each brake change.
        if (!brakeLightRender) FindBrakeLightRenderer();
        // A model whose renderer was not found shows no brake light rather than failing.
        if (engine::MeshRenderer* renderer = brakeLightRender.Get()) {
            if (auto material = renderer->material())
                material->set_mainTexture(on ? info->BrakeLightOn : info->BrakeLightOff);
        }
        return;
    }
    engine::GameObject* onObject = brakeLightOn.Get();
    engine::GameObject* offObject = brakeLightOff.Get();
    // Both objects are needed; with just one of them, hiding it could leave the car with no lamp
    // at all, so nothing is switched.
    if (onObject && offObject) {
        onObject->SetActive(on);
        offObject->SetActive(!on);
    }
}

void CarEffect::EnableAfterBurners(bool on) {
    for (size_t i = 0; i < allAfterBurners.size(); ++i) {
        engine::ParticleSystem* flame = allAfterBurners[i].Get();
        // The object is activated before Play below, since Init and the end of a burst leave it
        // inactive.
        if (flame) flame->gameObject().SetActive(on);
        engine::Light* light = i < allBurnerLights.size() ? allBurnerLights[i].Get() : nullptr;
        if (light) light->set_enabled(on);
        if (on) {
            if (light) StartCoroutine(FlashLight(light));
            if (flame) flame->Play(true);
        }
    }
}

// Ramps the light up to 3, holds it for 0.2 seconds and ramps it down. At 20 per second each ramp
// takes about 0.15 seconds, so the flash lasts about half a second and normally ends within
// BurstTime. The light is held by Ref and tested after each wait, because the car may be destroyed
// in between.
engine::Routine CarEffect::FlashLight(engine::Ref<engine::Light> light) {
    if (!light) co_return;
    light->set_intensity(0);
    while (light && light->intensity() < 3) {
        // Capped at exactly 3, which is the value that ends the loop.
        light->set_intensity(std::min(3.0f, light->intensity() + engine::Time::deltaTime() * 20));
        co_await engine::NextFrame();
    }
    co_await engine::WaitForSeconds(0.2);
    while (light && light->intensity() > 0.01f) {
        light->set_intensity(light->intensity() - engine::Time::deltaTime() * 20);
        co_await engine::NextFrame();
    }
    // The last step down can overshoot below zero, so the intensity is set to 0 at the end.
    if (light) light->set_intensity(0);
}

// Smoke is refreshed each frame, the burner cycle alternates between two countdowns, and brake
// lights are touched only when the brake state changes.
void CarEffect::Update() {
    BaseCar* car = Body();
    if (car == nullptr) return;
    float dt = engine::Time::deltaTime();

    if (CurSidewaySlips && CurForwardSlips) {
        for (size_t i = 0; i < allWheelSmokes.size() && i < 2; ++i) {
            engine::ParticleSystem* smoke = allWheelSmokes[i].Get();
            if (smoke == nullptr) continue;
            int w = static_cast<int>(i) + 2;
            float s = (*CurSidewaySlips)[w];
            float f = (*CurForwardSlips)[w];
            smoke->set_emissionRate(static_cast<float>(SmokeEmissionRate(s, f, car->mAccel)));
            smoke->set_startSize(SmokeStartSize(s));
        }
    }

    if (hasBurnerCycle) {
        if (isBurning) {
            leftBurningTime -= dt;
            if (leftBurningTime < 0) {
                EnableAfterBurners(false);
                isBurning = false;
                leftNoneBuringTime = engine::Random::Range(burnMinTime, burnMaxTime);
            }
        } else {
            leftNoneBuringTime -= dt;
            // The countdown keeps running below zero while the car is slow, so a burst that came
            // due at rest starts as soon as the speed passes 1 m/s.
            if (leftNoneBuringTime < 0 && car->speedMPS > 1) {
                EnableAfterBurners(true);
                isBurning = true;
                leftBurningTime = BurstTime;
                if (Car* raceCar = theCar.Get())
                    if (CarSound* sound = raceCar->GetCarSound()) sound->PlayAfterBurnerSound();
            }
        }
    }

    if (Car* raceCar = theCar.Get()) {
        // Comparing with the last state avoids repeating the texture or object switch, and a
        // possible renderer search, on each frame.
        if (raceCar->Brake != lastBrake) {
            lastBrake = raceCar->Brake;
            NotifyBrake(lastBrake);
        }
    }
}

// Moves a spark to the first contact, lifted 0.1 along the normal, but takes the height from the
// car when there is one. Without contacts the spark stays as it is.
void CarEffect::PlaceSpark(engine::ParticleSystem* spark, const engine::Collision& collision) {
    if (collision.contacts.empty()) return;
    BaseCar* car = Body();
    const engine::ContactPoint& contact = collision.contacts.front();
    engine::Vector3 p = contact.point + contact.normal * 0.1f;
    engine::Transform& t = spark->gameObject().transform();
    t.set_position(engine::Vector3(p.x, car ? car->GetEffectYPos() : p.y, p.z));
    float speed = collision.relativeVelocity.magnitude();
    // Harder contacts throw more sparks: a relative speed of 4 gives 100, and from 9 upwards the
    // rate stays at 200.
    spark->set_emissionRate(std::min(speed * 20 + 20, 200.0f));
    engine::Vector3 back = car ? car->Velocity() * -1.0f : engine::Vector3::zero;
    // Sparks fly against the direction of travel. A car that hardly moves gives no usable
    // direction, so the former rotation is kept.
    if (back.magnitude() > 1e-4f) t.set_rotation(engine::Quaternion::LookRotation(back));
}

// A collider that already has an entry is ignored, which keeps it to one spark however often
// contact is reported. No entry is stored when the pool gives no particle system.
void CarEffect::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.collider == nullptr) return;
    engine::ObjectId other = collision.collider->id();
    for (auto& entry : sparkEffects)
        if (entry.other == other) return;
    engine::ParticleSystem* spark = ParticlesOf(EffectManager::Instance().GetEffect("SparksNew"));
    if (spark == nullptr) return;
    spark->Play(true);
    sparkEffects.push_back({other, spark});
    PlaceSpark(spark, collision);
}

void CarEffect::OnCollisionStay(const engine::Collision& collision) {
    if (collision.collider == nullptr) return;
    engine::ObjectId other = collision.collider->id();
    for (auto& entry : sparkEffects)
        if (entry.other == other)
            if (engine::ParticleSystem* spark = entry.spark.Get()) PlaceSpark(spark, collision);
}

void CarEffect::OnCollisionExit(const engine::Collision& collision) {
    if (collision.collider == nullptr) return;
    engine::ObjectId other = collision.collider->id();
    for (auto it = sparkEffects.begin(); it != sparkEffects.end(); ++it) {
        if (!(it->other == other)) continue;
        if (engine::ParticleSystem* spark = it->spark.Get()) {
            spark->Stop(true);
            EffectManager::Instance().RestoreEffect(&spark->gameObject());
        }
        // Removed even if the spark itself is gone, so that a new contact with this collider can
        // start afresh. The erase invalidates the iterator, hence the return right after it.
        sparkEffects.erase(it);
        return;
    }
}

void CarEffect::OnDestroy() {
    for (auto& entry : sparkEffects)
        if (engine::ParticleSystem* spark = entry.spark.Get()) engine::Destroy(spark);
    sparkEffects.clear();
    // The skid-mark object was created separately from the car in Init, so it is destroyed
    // explicitly here.
    if (engine::GameObject* marks = skidmarksGameObject.Get()) engine::Destroy(marks);
}

} // namespace DevAroridi
