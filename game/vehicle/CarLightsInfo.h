#pragma once
#include "engine/core/Component.h"
#include "engine/render/Texture.h"

#include <memory>

namespace DevAroridi {

// The brake-light textures of a car model whose brake lights are one texture swap.
class CarLightsInfo : public engine::Component {
public:
    std::shared_ptr<engine::Texture> BrakeLightOn;
    std::shared_ptr<engine::Texture> BrakeLightOff;
};

} // namespace DevAroridi
