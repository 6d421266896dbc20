#pragma once
#include "game/data/CarBaseData.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>

namespace engine {
class Text;
}

namespace DevAroridi {

// The front end's overlay that shows another player's car on the turntable: the player's own
// show car is put aside, the visited car stands there with orbiting allowed, the view is titled
// with the car's name, and Return brings everything back.
class ViewCarUI : public engine::Component {
public:
    using Action = std::function<void()>;

    bool haveInit = false;
    engine::Ref<engine::Text> garageText;
    bool EnableCameraAnimForUIBefore = false;
    Action ReturnCallBack;

    // The view under the UI root's child "ViewCarUI", attached on first use; null without a UI root.
    static ViewCarUI* GetInstance();
    void Init();
    void Show(const CarBaseData& baseData, Action returnCallBack);
    void Return();

private:
    bool showing_ = false;
};

} // namespace DevAroridi
