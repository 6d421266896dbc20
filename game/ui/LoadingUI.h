#pragma once
#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Slider;
}

namespace DevAroridi {

struct CarBaseData;

// The top-level loading screen shown while a track loads: the player's and the rival's cars
// side by side with a name, model and power line each, and a progress bar that holds the
// loaded scene back until the bar is full and a minimum time has passed. When the scene is
// active it fires its loading-end event.
class LoadingUI : public engine::Component {
public:
    using LoadingEndMethod = std::function<void()>;

    static engine::SingleInstance<LoadingUI> Instance;
    // The bar's step per frame, whatever the frame time: it fills in no less than 100 frames.
    static constexpr float SliderStep = 0.01f;
    // A held scene load stops reporting at 0.9; from here on the bar runs to the end.
    static constexpr float HeldProgress = 0.8999f;
    static constexpr float FullValue = 0.9999f;

    engine::Event<> loadingEndEvent;
    engine::Ref<engine::Slider> loadingSlider;
    std::shared_ptr<engine::AsyncOperation> asyncOpLoading;
    bool haveInit = false;
    float minLoadingTime = 4.0f;
    float curLoadingTime = 0.0f;
    // The display models of the player's car and the rival's.
    engine::Ref<engine::GameObject> myCar;
    engine::Ref<engine::GameObject> ghostCar;

    // Filled in at start-up by the layers above: the garage builds a display car for a record,
    // and the race names the camera that looks at the two models. Unfilled, the screen shows
    // no models and moves no camera.
    static std::function<engine::GameObject*(const CarBaseData&)> CreateCarForUI;
    static std::function<engine::Transform*()> RaceCamera;

    LoadingUI();

    // Prepares the versus screen; the level manager calls it right after showing this screen.
    void Init();
    // Keeps the scene load and holds its activation.
    void SetAsyncOperation(std::shared_ptr<engine::AsyncOperation> operation);
    // `method` runs once per finished load while `owner` lives; the number removes it.
    uint64_t AddLoadingEndEvent(const engine::Object* owner, LoadingEndMethod method);
    void RemoveLoadingEndEvent(uint64_t subscription);
    // The block `infoUIName`: "name", "carType" and "power" of the car.
    void FillPlayerInfo(const CarBaseData& car, const std::string& infoUIName);

    void Update() override;
    void OnDisable() override;

private:
    void DestroyModels();
};

} // namespace DevAroridi
