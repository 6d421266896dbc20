#pragma once
#include "engine/resources/Asset.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// How the values of two touching colliders combine. When the two ask for different modes
// the later one in this list wins (Average < Minimum < Multiply < Maximum).
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// Surface values of a collider: friction and bounciness, and how they combine with the
// other collider's. Bullet has one friction coefficient per contact: the combined
// dynamicFriction is used for sliding and sticking alike; staticFriction is kept so that
// files and copies carry it. A collider without a material uses the defaults below.
// Files: resources/**/*.physmat.json, e.g. {"dynamicFriction": 0.2, "bounciness": 0.5,
// "frictionCombine": "Minimum"} (absent keys keep the defaults).
class PhysicMaterial : public Asset {
public:
    explicit PhysicMaterial(std::string name = "PhysicMaterial") : Asset(std::move(name)) {}

    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // Combined values of two colliders' materials (nullptr: the defaults).
    static float CombineFriction(const PhysicMaterial* a, const PhysicMaterial* b);
    static float CombineBounciness(const PhysicMaterial* a, const PhysicMaterial* b);
    static float Combine(float a, float b, PhysicMaterialCombine modeA, PhysicMaterialCombine modeB);

    // Reads a material file's JSON; throws on values of the wrong kind.
    static std::shared_ptr<PhysicMaterial> FromJson(const nlohmann::json& json, std::string name);
    static std::shared_ptr<PhysicMaterial> Load(const std::filesystem::path& file);
};

} // namespace engine
