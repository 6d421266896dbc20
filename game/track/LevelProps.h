#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class Texture;
} // namespace engine

namespace DevAroridi {

// Small components that track scenes may carry; the race code does not refer to them.

// Turns its object about an axis of its own, roationSpeed degrees per second.
class rotationAnimation : public engine::Component {
public:
    engine::Vector3 RotationAxis;
    float roationSpeed = 0;
    void Update() override;
};

// On its first frame gives each listed material the render queue MyRenderQueue.
class SetAllMaterialRenderQueue : public engine::Component {
public:
    static constexpr int RoadRenderQueue = 1800;
    std::vector<std::shared_ptr<engine::Material>> MaterialsToSet;
    int MyRenderQueue = 1800;
    void Start() override;
};

// Only holds texture references.
class ResourceObjects : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Texture>> TextureArray;
};

// A debug free-flight camera: the mouse turns it, the "Vertical" and "Horizontal" axes move it,
// space lifts it, left shift speeds it up.
class flyControllerScript : public engine::Component {
public:
    float lookSpeed = 15;
    float moveSpeed = 15; // per frame; becomes 0.1 (0.4 with shift) after the first frame
    float rotationX = 0;
    float rotationY = 0;
    void Update() override;
};

} // namespace DevAroridi
