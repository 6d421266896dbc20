/*
 * Reads surface materials from JSON and works out the friction and bounciness of a contact from
 * the two materials in it. Load takes the name from the file and leaves the values to FromJson,
 * which starts from a default material and overwrites only the keys present. The two Combine
 * helpers put the defaults in for a null material and leave the arithmetic to Combine.
 */
#include "engine/physics/PhysicMaterial.h"

#include "engine/json/Json.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
const PhysicMaterial& Defaults() {
    static const PhysicMaterial defaults("Default");
    return defaults;
}

PhysicMaterialCombine ParseCombine(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        // A number outside 0 to 3 falls through to the throw, as do a fraction and a name in other
        // letter case.
        if (v >= 0 && v <= 3) return static_cast<PhysicMaterialCombine>(v);
    } else if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "Average") return PhysicMaterialCombine::Average;
        if (s == "Minimum") return PhysicMaterialCombine::Minimum;
        if (s == "Multiply") return PhysicMaterialCombine::Multiply;
        if (s == "Maximum") return PhysicMaterialCombine::Maximum;
    }
    throw std::runtime_error("a combine mode is Average, Minimum, Multiply or Maximum (or 0..3)");
}
} // namespace

float PhysicMaterial::Combine(float a, float b, PhysicMaterialCombine modeA, PhysicMaterialCombine modeB) {
    // The enum's numeric order decides which mode wins, so reordering it changes contacts. Average
    // with 0.6 against Minimum with 0.2 uses Minimum and gives 0.2.
    switch (std::max(modeA, modeB)) {
    case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    // Reached only with a value outside the enum, such as one made by a cast.
    return (a + b) * 0.5f;
}

float PhysicMaterial::CombineFriction(const PhysicMaterial* a, const PhysicMaterial* b) {
    const PhysicMaterial& ma = a ? *a : Defaults();
    const PhysicMaterial& mb = b ? *b : Defaults();
    return Combine(ma.dynamicFriction, mb.dynamicFriction, ma.frictionCombine, mb.frictionCombine);
}

float PhysicMaterial::CombineBounciness(const PhysicMaterial* a, const PhysicMaterial* b) {
    const PhysicMaterial& ma = a ? *a : Defaults();
    const PhysicMaterial& mb = b ? *b : Defaults();
    return Combine(ma.bounciness, mb.bounciness, ma.bounceCombine, mb.bounceCombine);
}

std::shared_ptr<PhysicMaterial> PhysicMaterial::FromJson(const nlohmann::json& json, std::string name) {
    if (!json.is_object()) throw std::runtime_error("a physic material is a JSON object");
    auto m = std::make_shared<PhysicMaterial>(std::move(name));
    // A value that is not a number throws from get. The range is not checked, so a negative value
    // is kept as given.
    if (json.contains("dynamicFriction")) m->dynamicFriction = json.at("dynamicFriction").get<float>();
    if (json.contains("staticFriction")) m->staticFriction = json.at("staticFriction").get<float>();
    if (json.contains("bounciness")) m->bounciness = json.at("bounciness").get<float>();
    if (json.contains("frictionCombine")) m->frictionCombine = ParseCombine(json.at("frictionCombine"));
    if (json.contains("bounceCombine")) m->bounceCombine = ParseCombine(json.at("bounceCombine"));
    return m;
}

std::shared_ptr<PhysicMaterial> PhysicMaterial::Load(const std::filesystem::path& file) {
    nlohmann::json json = ReadJsonFile(file);
    // "road.physmat.json" is the material "road".
    std::string name = file.filename().string();
    // Cuts at the first dot, so "wet.road.physmat.json" becomes "wet".
    if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    return FromJson(json, std::move(name));
}

} // namespace engine
