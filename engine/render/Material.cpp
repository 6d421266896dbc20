/*
 * Layers a material's own values over the defaults of its shader. Setters write to maps keyed by
 * property name; the vector and float getters look there first and then ask the shader, while
 * textures come from the map alone. FromJson fills a new material through the same setters, and
 * Load adds the reading of the file and the naming.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/json/MathJson.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

#include <stdexcept>

namespace engine {

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {}

// The maps are copied, so later edits to one material do not reach the other, but both point to
// the same shader and texture objects.
Material::Material(const Material& other)
    : Asset(other.name()), shader_(other.shader_), renderQueue_(other.renderQueue_), vectors_(other.vectors_),
      floats_(other.floats_), textures_(other.textures_) {}

int Material::renderQueue() const {
    // A queue of 0 counts as set; a negative one defers to the shader.
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue() : 2000;
}

bool Material::HasProperty(const std::string& name) const {
    if (vectors_.count(name) || floats_.count(name) || textures_.count(name)) return true;
    return shader_ && shader_->HasProperty(name);
}

void Material::SetColor(const std::string& name, const Color& c) { vectors_[name] = Vector4(c.r, c.g, c.b, c.a); }

Color Material::GetColor(const std::string& name) const {
    Vector4 v = GetVector(name);
    return {v.x, v.y, v.z, v.w};
}

void Material::SetVector(const std::string& name, const Vector4& value) { vectors_[name] = value; }

Vector4 Material::GetVector(const std::string& name) const {
    if (auto it = vectors_.find(name); it != vectors_.end()) return it->second;
    if (shader_)
        if (const ShaderProperty* p = shader_->FindProperty(name))
            if (p->type == ShaderPropertyType::Color || p->type == ShaderPropertyType::Vector) return p->defaultValue;
    return Vector4::zero;
}

void Material::SetFloat(const std::string& name, float value) { floats_[name] = value; }

float Material::GetFloat(const std::string& name) const {
    if (auto it = floats_.find(name); it != floats_.end()) return it->second;
    if (shader_)
        if (const ShaderProperty* p = shader_->FindProperty(name))
            if (p->type == ShaderPropertyType::Float) return p->defaultValue.x;
    return 0;
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    textures_[name] = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    // An absent entry and one set to null both give nullptr, though HasProperty is true for the
    // second.
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    // Whole maps are replaced, so a property set only on this material disappears instead of
    // surviving the copy.
    vectors_ = other.vectors_;
    floats_ = other.floats_;
    textures_ = other.textures_;
}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j) {
    try {
        if (!j.is_object()) throw std::runtime_error("a material must be a JSON object");
        const std::string shaderName = j.at("shader").get<std::string>();
        // This error is no JSON exception, so it passes the catch below unchanged and keeps its
        // own message.
        if (!Shader::Exists(shaderName)) throw std::runtime_error("unknown shader \"" + shaderName + "\"");
        auto material = std::make_shared<Material>(Shader::Find(shaderName));
        if (j.contains("renderQueue")) material->set_renderQueue(j.at("renderQueue").get<int>());
        if (j.contains("colors"))
            for (const auto& [name, value] : j.at("colors").items()) material->SetColor(name, value.get<Color>());
        if (j.contains("vectors"))
            for (const auto& [name, value] : j.at("vectors").items()) material->SetVector(name, value.get<Vector4>());
        if (j.contains("floats"))
            for (const auto& [name, value] : j.at("floats").items()) material->SetFloat(name, value.get<float>());
        if (j.contains("textures"))
            for (const auto& [name, value] : j.at("textures").items()) {
                if (value.is_null()) {
                    // JSON null still creates an entry, so HasProperty reports the name as set.
                    material->SetTexture(name, nullptr);
                    continue;
                }
                const std::string path = value.get<std::string>();
                auto texture = Resources::Load<Texture>(path);
                if (!texture) Log::Warning("Material texture " + name + ": " + path + " does not exist");
                material->SetTexture(name, std::move(texture));
            }
        return material;
    } catch (const nlohmann::json::exception& e) {
        // Missing keys and values of the wrong kind surface as JSON exceptions; converting them
        // lets callers catch std::runtime_error alone.
        throw std::runtime_error(std::string("bad material: ") + e.what());
    }
}

std::shared_ptr<Material> Material::Load(const std::filesystem::path& file) {
    nlohmann::json j = ReadJsonFile(file);
    auto material = FromJson(j);
    std::string base = file.filename().string();
    // Cuts at the first dot, so "Body.mat.json" becomes "Body" and "Car.v2.mat.json" becomes
    // "Car". A name without a dot is kept whole, because npos takes the full string.
    material->set_name(base.substr(0, base.find('.')));
    return material;
}

} // namespace engine
