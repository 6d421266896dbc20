#pragma once
#include <vector>

namespace engine {
class GameObject;
}

namespace DevAroridi {

class BaseCar;

// Combines a car's part meshes into fewer objects, so a car draws in a few calls. The
// combined object draws the parts' meshes with their materials, one sub-mesh per material;
// when the originals go, their mesh renderers and filters are taken off (their objects stay,
// with the colliders, texts and tags the car relies on).
class CarBatchingTool {
public:
    // The "BatchingGroup" parts with the spoiler and hood, into one object under the car; the
    // under-light's children into one object under the under-light. Nothing for a model
    // without "BatchingGroup" parts.
    static void BatchingCar(BaseCar* car, bool unused = false);
    // The four wheel models into one object under the car, originals kept. The originals keep
    // spinning and steering, so they stay the ones drawn: the combined copy is made without
    // showing (drawing both would show every wheel twice).
    static void BatchingCarWheels(BaseCar* car);
    // A traffic model's "BatchingGroup" parts baked to vertex colours and combined under it.
    static void OptimiseNPCCar(engine::GameObject* car);
    // Each object's material colours written into its meshes' vertex colours, all drawn with
    // "shader/vertexColorDiffuse", then all combined into one object (originals gone).
    static engine::GameObject* WriteMaterialColorToMesh(const std::vector<engine::GameObject*>& objects);

    // The mesh renderers (with filters) under the objects combined into one new object at the
    // world origin; null when there is nothing to combine.
    static engine::GameObject* CombineObjects(const std::vector<engine::GameObject*>& objects, bool destroyOriginals);
};

} // namespace DevAroridi
