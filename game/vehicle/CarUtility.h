#pragma once
#include "game/data/CarBaseData.h"
#include "game/data/CarData.h"
#include "game/data/CarPaint.h"
#include "game/data/CarPowerAndHandleConfig.h"
#include "game/data/PlayerCarData.h"
#include "game/data/TuneType.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/physics/WheelCollider.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Collider;
class Material;
} // namespace engine

namespace DevAroridi {

class BaseCar;
class Car;

// The helpers the garage, the race and the menus share for cars: the engine and tyre
// formulas, paint and materials (body, wheel hubs, under-light), bolt-on part swaps, the
// garage's show car, the licence plate, decal colliders and lookups of car records.
//
// Materials are found by name and shader properties: the body material is named "body"
// (any case); paintable hub materials have "_Cube"; paint goes into "_Color" and "_ReflectColor".
class CarUtility {
public:
    static constexpr float HPToPower = 0.735f; // kW per horsepower

    // --- Engine and tyre formulas ---
    // CarBasePower + the first PowerDistLevel entries of DeltaPowers (horsepower).
    static int32_t CalculateCarPower(const CarBaseData& car, const CarPowerAndHandleConfig& config);
    // power = HPToPower × CalculateCarPower (kW); torque = horsepower × torquePowerRatio (N·m).
    static void CalculatePowerAndTorque(const CarBaseData& car, float torquePowerRatio, float& power, float& torque);
    static int32_t PowerToHP(float kW);
    static int32_t GetCarPowerHP(const CarBaseData& car);
    // Tyre stiffness of the forward and sideways curves from the wheel in use and the upgrades.
    static void CalculateWheelFrictions(const CarData& carData, const CarBaseData& car, float& forward,
                                        float& sideways);
    // The push factor of a traffic car hit by a race car of this ghost level: 0.5 to 2.
    static float CalculateCollisionNpcCarForce(int32_t carLevel);

    // --- Wheels ---
    // Fills both lists with the car's 4 wheel colliders and 4 wheel models by their tags
    // (a later tag replaces an earlier one). Wheel colliders the model lacks are made.
    static void FindCarWheels(engine::GameObject* car, std::vector<engine::Ref<engine::WheelCollider>>& colliders,
                              std::vector<engine::Ref<engine::GameObject>>& meshes);

    // --- Paint and materials ---
    // The body colour of a paint: the brightest channel plus metallic is held to 300.
    static engine::Color GetCarColor(uint8_t r, uint8_t g, uint8_t b, uint8_t metallic);
    static void SetMaterialPaint(engine::Material* material, const CarPaint& paint);
    static void SetMaterialPaint(engine::Material* material, uint8_t r, uint8_t g, uint8_t b, uint8_t metallic);
    // Paints the car's own body material (nothing without paint or body material).
    static void SetCarMaterial(const std::optional<CarPaint>& paint, BaseCar* car);
    // Gives the car its own copy of its "body" material and returns it (null, with the
    // error "can not find body material", for a model without one).
    static std::shared_ptr<engine::Material> InitNewBodyColor(BaseCar* car);
    // The first material instance whose lower-case name contains "body" under the object.
    static std::shared_ptr<engine::Material> GetGameObjectBodyMaterial(engine::GameObject* go);
    static void SetGameobjectBodyMaterial(engine::GameObject* go, BaseCar* car);
    // Paints every "_Cube" material of the wheel's active renderers (no paint: the default).
    static void SetWheelHubPaint(const std::optional<CarPaint>& paint, engine::GameObject* wheel);
    // Wheels 1..n take the material lists of wheel 0's renderers.
    static void SetAllWheelsOnMaterial(BaseCar* car);
    static const CarPaint& GetDefaultWheelPaint();
    static const CarPaint& GetDefaulUnderLightPaint();
    static CarPaint CopyCarPaint(const CarPaint& paint);
    // The car's under-light object gets its own material; null when the model has none.
    static std::shared_ptr<engine::Material> InitUnderLightMaterial(BaseCar* car);
    static engine::Color GetUnderLightColor(const std::optional<CarPaint>& paint);
    static void SetCarUnderLightColor(const std::optional<CarPaint>& paint, BaseCar* car);

    // --- Parts (garage tuning) ---
    static void ChangeHood(BaseCar* car, uint8_t hood);
    static void ChangeSpoiler(BaseCar* car, uint8_t spoiler);
    static void ChangeWheel(BaseCar* car, uint8_t wheel);
    static void ChangeUnderLight(BaseCar* car, uint8_t underLight);
    // Puts back the wheel, hood and spoiler of the saved record where they differ (not the under-light).
    static void RecoverCarTune(const CarBaseData& saved, const CarBaseData& current, BaseCar* car);
    // "stock" or a letter for a part, as the tuning screen labels it.
    static std::string GetTunePartName(uint8_t index, TuneType type, const BaseCar* car);

    // --- Show car, race-car extras, lookups ---
    // The garage's show car: the body model in use with a plain BaseCar on it.
    static BaseCar* CreateShowCar(const CarBaseData& record);
    // The shared default record refilled for a model (the same object every call).
    static CarBaseData& GetDefaultCarBaseData(int32_t carIndex);
    // Race cars: their effects (CarEffect) and road decals (RoadDecal).
    static void InitCarEffects(Car* car);
    // Writes the car's name on its "LicenseNumber" text mesh, shrunk to fit a width of 28.5.
    static void ShowCarLicense(BaseCar* car);
    static std::string GetCarName(const CarBaseData& record);
    static std::string GetCarName(const std::string& name);
    // The body collider: the first collider under the car that is neither a wheel nor a box.
    static engine::Collider* FindCarMainCollider(const BaseCar* car);
    // The BaseCar on the collider's object or the nearest one above it.
    static BaseCar* FindCarFromCollider(const engine::Collider* collider);
    static void ShowOrHideCarMesh(BaseCar* car, bool hide);
    static const CarData& GetCarConfigByCarIndex(int32_t carIndex);
    // The player's owned car of that model; null without player data.
    static PlayerCarData* GetCarPlayerDataByCarIndex(int32_t carIndex);
    static int32_t GetCarPosIndexByCarIndex(int32_t carIndex);
    static bool IsFirstCanUpgradeCar();

    // --- Decal colliders ---
    static bool CanMaterialPaintDecal(const engine::Material* material);
    // Mesh colliders on the spoiler, hood and paintable body parts, on the decal layer.
    static std::vector<engine::Collider*> AttachMeshColliderToPaintDecal(BaseCar* car);
};

} // namespace DevAroridi
