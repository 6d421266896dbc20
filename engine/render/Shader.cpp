/*
 * Keeps the fixed set of built-in shaders in one table, made on the first lookup and kept until
 * the program ends. Find and Exists go through an index of lower-case names, while BuiltinNames
 * walks a list in the order of registration. List and index hold the same shared objects, which is
 * what makes comparing shaders by pointer valid. A further shader needs one more Add call in the
 * table's constructor.
 */
#include "engine/render/Shader.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

using T = ShaderPropertyType;
const Vector4 white{1, 1, 1, 1};

ShaderProperty Colour(const char* name, Vector4 value = white) { return {name, T::Color, value}; }
ShaderProperty Tex(const char* name) { return {name, T::Texture, {}}; }
// The number goes into x, where floats are kept: 0.5 becomes (0.5, 0, 0, 0).
ShaderProperty Num(const char* name, float value) { return {name, T::Float, {value, 0, 0, 0}}; }

std::string Lower(std::string s) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct Table {
    std::vector<std::shared_ptr<Shader>> shaders;
    std::unordered_map<std::string, std::shared_ptr<Shader>> byName; // lower-case names

    // Names must differ by more than case: a second "standard" would replace "Standard" in byName,
    // while both stayed in shaders.
    void Add(const char* name, int queue, std::vector<ShaderProperty> properties) {
        auto s = std::make_shared<Shader>(name, queue, std::move(properties));
        shaders.push_back(s);
        byName[Lower(name)] = s;
    }

    Table() {
        Add("Standard", 2000,
            {Colour("_Color"), Tex("_MainTex"), Num("_Glossiness", 0.5f), Num("_Metallic", 0), Tex("_BumpMap"),
             Colour("_EmissionColor", {0, 0, 0, 1}), Tex("_EmissionMap")});
        Add("Unlit/Texture", 2000, {Tex("_MainTex")});
        Add("Unlit/Color", 2000, {Colour("_Color")});
        Add("Unlit/Transparent", 3000, {Tex("_MainTex")});
        Add("UI/Default", 3000, {Tex("_MainTex"), Colour("_Color")});
        Add("Sprites/Default", 3000, {Tex("_MainTex"), Colour("_Color")});
        Add("Particles/Additive", 3000, {Tex("_MainTex"), Colour("_TintColor", {0.5f, 0.5f, 0.5f, 0.5f})});
        Add("Particles/Alpha Blended", 3000, {Tex("_MainTex"), Colour("_TintColor", {0.5f, 0.5f, 0.5f, 0.5f})});
        Add("Skybox/Cubemap", 1000,
            {Tex("_Tex"), Colour("_Tint", {0.5f, 0.5f, 0.5f, 0.5f}), Num("_Exposure", 1), Num("_Rotation", 0)});
        // The game's own shaders.
        Add("shader/vertexColorDiffuse", 2000, {Colour("_Color"), Tex("_MainTex")});
        Add("shader/ReflectDiffuseCar", 2000,
            {Colour("_Color"), Tex("_MainTex"), Tex("_Cube"), Colour("_ReflectColor"), Num("_ReflectAmount", 0.5f)});
        Add("shader/CarBody", 2000,
            {Colour("_Color"), Tex("_MainTex"), Tex("_Cube"), Colour("_ReflectColor"), Num("_ReflectAmount", 0.5f)});
        // Decals draw over the coincident body surface, after it, in queue order.
        Add("shader/Decal", 3100, {Colour("_Color"), Tex("_MainTex"), Tex("_Cube"), Colour("_ReflectColor")});
        Add("shader/EditorDecal", 3100,
            {Colour("_Color"), Tex("_MainTex"), Tex("_Cube"), Colour("_ReflectColor"), Num("_IsSelected", 0),
             Tex("_SelectTex")});
        Add("shader/NoColor", 2000, {});
        Add("shader/Brightness", 2000, {Tex("_MainTex"), Num("_Brightness", 1)});
    }
};

const Table& Builtins() {
    // A local static is built once, even when several threads ask first at the same time, and is
    // only read afterwards.
    static const Table table;
    return table;
}

} // namespace

Shader::Shader(std::string name, int renderQueue, std::vector<ShaderProperty> properties)
    : Asset(std::move(name)), renderQueue_(renderQueue), properties_(std::move(properties)) {}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    const auto& byName = Builtins().byName;
    // The key is lowered the same way as in Add, so "STANDARD" and "standard" reach the same
    // object.
    auto it = byName.find(Lower(name));
    if (it != byName.end()) return it->second;
    Log::Error("Shader \"" + name + "\" is not a built-in shader");
    return nullptr;
}

bool Shader::Exists(const std::string& name) { return Builtins().byName.count(Lower(name)) != 0; }

std::vector<std::string> Shader::BuiltinNames() {
    std::vector<std::string> names;
    for (const auto& s : Builtins().shaders) names.push_back(s->name());
    return names;
}

// Unlike Find, this compares names with their case. The pointer leads into properties_, so it is
// valid only as long as the shader lives.
const ShaderProperty* Shader::FindProperty(const std::string& name) const {
    for (const ShaderProperty& p : properties_)
        if (p.name == name) return &p;
    return nullptr;
}

} // namespace engine
