#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/resources/Asset.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Shader;
class Texture;

// A shader with values for its properties. Properties are named as in the shader ("_Color",
// "_MainTex", "_Cube"); colours and vectors share one store, as a shader sees both as four
// numbers. A material may set properties its shader does not declare: they are kept and count
// for HasProperty.
class Material : public Asset {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    // A copy with the same name, shader, queue and property values (what a renderer's instance
    // starts from; the renderer adds " (Instance)" to the name).
    Material(const Material& other);

    // A .mat.json description; the textures are loaded from the resource folder:
    //   {"shader": "shader/ReflectDiffuseCar", "renderQueue": 2000,
    //    "colors": {"_Color": [1, 1, 1, 1]}, "floats": {"_ReflectAmount": 0.4},
    //    "vectors": {"_Offset": [0, 0, 0, 0]}, "textures": {"_MainTex": "Texture/Car/Body"}}
    // Only "shader" is required; "renderQueue" left out follows the shader. A texture that does
    // not exist is logged and left empty. Throws std::runtime_error for an unknown shader or
    // values of the wrong kind.
    static std::shared_ptr<Material> FromJson(const nlohmann::json& description);
    static std::shared_ptr<Material> Load(const std::filesystem::path& file);

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    // Property values stay; a queue taken from the old shader follows the new one.
    void set_shader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

    // The material's own queue when set, else the shader's (2000 without a shader).
    int renderQueue() const;
    // -1 goes back to the shader's queue.
    void set_renderQueue(int queue) { renderQueue_ = queue; }

    // Set on the material or declared by its shader.
    bool HasProperty(const std::string& name) const;

    void SetColor(const std::string& name, const Color& color);
    // The material's value, else the shader's default, else clear.
    Color GetColor(const std::string& name) const;
    void SetVector(const std::string& name, const Vector4& value);
    Vector4 GetVector(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInt(const std::string& name, int value) { SetFloat(name, static_cast<float>(value)); }
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
    // nullptr when none is set.
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;

    // "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void set_color(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    // Takes every property value (not the shader or the queue) from `other`.
    void CopyPropertiesFromMaterial(const Material& other);

    // The values set on this material, for a renderer to bind.
    const std::map<std::string, Vector4>& vectors() const { return vectors_; }
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return textures_; }

private:
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
    std::map<std::string, Vector4> vectors_; // colours and vectors
    std::map<std::string, float> floats_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

} // namespace engine
