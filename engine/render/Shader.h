#pragma once
#include "engine/math/Vector4.h"
#include "engine/resources/Asset.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class ShaderPropertyType { Color, Vector, Float, Texture };

// A property a shader reads, with the value a material has until it sets its own.
struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 defaultValue; // colours and vectors as (r, g, b, a) / (x, y, z, w); floats in x
};

// A built-in shader, known by name. There are no shader files: the game's materials name one
// of these, and a GL renderer maps each name to its program. Find gives the one shared
// instance per name, so shaders compare by pointer.
class Shader : public Asset {
public:
    // The shader called `name` (case does not matter); null, with an error logged, when there
    // is none. Names: "Standard", "Unlit/Texture", "Unlit/Color", "Unlit/Transparent",
    // "UI/Default", "Sprites/Default", "Particles/Additive", "Particles/Alpha Blended",
    // "Skybox/Cubemap", "shader/vertexColorDiffuse", "shader/ReflectDiffuseCar",
    // "shader/CarBody", "shader/Decal", "shader/EditorDecal", "shader/NoColor",
    // "shader/Brightness".
    static std::shared_ptr<Shader> Find(const std::string& name);
    // True when Find would give a shader, without logging.
    static bool Exists(const std::string& name);
    static std::vector<std::string> BuiltinNames();

    // The queue its materials draw in unless they set their own (2000 opaque, 3000 transparent).
    int renderQueue() const { return renderQueue_; }
    // Built-ins always run on the renderers this engine has.
    bool isSupported() const { return true; }

    const std::vector<ShaderProperty>& properties() const { return properties_; }
    const ShaderProperty* FindProperty(const std::string& name) const;
    bool HasProperty(const std::string& name) const { return FindProperty(name) != nullptr; }

    Shader(std::string name, int renderQueue, std::vector<ShaderProperty> properties);

private:
    int renderQueue_;
    std::vector<ShaderProperty> properties_;
};

} // namespace engine
