#pragma once
#include "game/data/CarBaseData.h"
#include "game/data/CarPaint.h"
#include "game/data/PlayerCarData.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"
#include "engine/core/Transform.h"

#include <cstdint>

namespace engine {
struct Gesture;
}

namespace DevAroridi {

class BaseCar;

// The garage scene and its show car. The garage scene (build index 1) stays loaded behind the
// front end; one show car stands on its turntable ("CarRootNode"), built from a car record. The
// manager loads and releases the scene, builds and replaces the show car, hands swipes and
// pinches to the orbit camera, ties the show car back to the player's stored car of the same
// model, and builds stripped-down display cars for UI pictures.
//
// Attached at start-up, disabled; loading the garage scene enables it, releasing disables it
// (which destroys the show car).
class GarageManager : public engine::Component {
public:
    static engine::SingleInstance<GarageManager> Instance;
    static constexpr int GarageSceneBuildIndex = 1;
    static constexpr float ShowCarHeight = 0.15f;    // local height of the show car on the turntable
    static constexpr float WheelCircleShift = 0.12f; // the marker rings sit this far inside the wheels
    static constexpr const char* CameraNodeName = "CameraNode";
    static constexpr const char* CarRootNodeName = "CarRootNode";
    static constexpr const char* WheelCircleName = "wheelCircle";

    // The loaded garage scene's root; none before the first load and after a release.
    engine::Ref<engine::GameObject> GarageSceneRootGo;
    engine::Ref<engine::Transform> CameraStartNode;
    engine::Ref<engine::Transform> CarShowNode;
    engine::Ref<engine::GameObject> currentShowedCar;
    // The player's own show car, put aside while another player's car is viewed.
    engine::Ref<engine::GameObject> hideShowedCar;
    engine::Ref<BaseCar> thisCar;
    bool mCanSwipeCar = false;
    bool isLoadingScene = false;

    // Starts loading the garage scene when no root exists and no load is running.
    void LoadGarageScene();
    // Destroys the root, disables the manager and stops listening to gestures (race start).
    void ReleaseGarageScene();

    // Replaces the show car; runs at once unless the garage scene is loading, in which case it
    // waits for the load to end. The two speed flags have no effect on the show car.
    void LoadShowCar(const CarBaseData& carBaseData, bool slowRotationSpeed, bool canSwipeCar, bool rotatingCar);
    engine::Routine _LoadShowCar(CarBaseData carBaseData, bool slowRotationSpeed, bool canSwipeCar, bool rotatingCar);
    // The model's stock record on the turntable, swipes on (the dealer).
    void LoadDefaultShowCar(int carIndex, bool slowRotationSpeed);
    // The player's current car, unless a show car of that model already stands there.
    void LoadCurrentSelectCar();

    // A display car for a UI picture: kinematic, colliders off, windows opaque; the caller
    // poses it and hands it to the model-to-image renderer. Null (with an error logged) for a
    // record whose model is not in the car list.
    static BaseCar* CreateCarForUI(const CarBaseData& carBaseData);

    void HideCurrentCar();
    void RestoreHideCar();

    // The player's owned car of the show car's model; null without a show car or such a car.
    PlayerCarData* GetCurrentRealCarData() const;
    // That car's position in the owned-car list; -1 when there is none.
    int GetCurrentCarPosIndex() const;

    void ShowCarLicense(BaseCar* car);
    void ShowCarDescrible(bool show);
    void SetShowCarPaint(const CarPaint& carPaint);
    void SetShowCarWheelPaint(const CarPaint& carPaint);
    void SetShowCarUnderLightColor(const CarPaint& carPaint);

    void OnSwipe(const engine::Gesture& gesture);
    void OnPinch(const engine::Gesture& gesture);

    bool CanSwipeCar() const { return mCanSwipeCar; }
    void set_CanSwipeCar(bool can) { mCanSwipeCar = can; }
    engine::GameObject* GetGarageSceneRoot() const { return GarageSceneRootGo.Get(); }
    void Enable(bool enable) { set_enabled(enable); }

    // The record with every part the model lacks replaced by the stock one (logged), so a
    // record naming a removed part still shows a whole car. The stored record is not touched.
    static CarBaseData WithKnownParts(const CarBaseData& record);

    void Awake() override { Instance = this; }
    // Destroys the show car.
    void OnDisable() override;
    void OnDestroy() override;
    ~GarageManager() override;

private:
    engine::Routine LoadGarageSceneRoutine();
    void BuildShowCar(const CarBaseData& carBaseData, bool canSwipeCar);
    void AddWheelCircles(BaseCar& car);
    void UnhookGestures();

    uint64_t swipeSubscription_ = 0;
    uint64_t pinchSubscription_ = 0;
};

} // namespace DevAroridi
