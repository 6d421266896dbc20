#pragma once
#include "engine/core/TypeRegistry.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace engine {

// Editor fields that hold an asset (std::shared_ptr<AudioClip>, std::shared_ptr<Material>...).
// In files the field is the asset's resource path ("Sounds/EngineLoop"). An asset made at run
// time has no path, so Instantiate writes {"asset": instanceId} and the copy finds the same
// asset again while it is alive. Include this header where such a field is registered.
class AssetField {
public:
    static nlohmann::json Save(const std::shared_ptr<Asset>& asset);
    // Resolves what Save wrote (or a path from a file); nullptr for null or an unknown asset.
    template <class T>
    static std::shared_ptr<T> Load(const nlohmann::json& value);

private:
    static std::shared_ptr<Asset> FindLive(uint64_t instanceId);
};

template <class T>
std::shared_ptr<T> AssetField::Load(const nlohmann::json& value) {
    if (value.is_string()) return Resources::Load<T>(value.get<std::string>());
    if (value.is_object() && value.contains("asset"))
        return std::dynamic_pointer_cast<T>(FindLive(value.at("asset").get<uint64_t>()));
    if (value.is_null()) return nullptr;
    throw std::runtime_error("expected a resource path");
}

namespace detail {
template <class T>
requires std::is_base_of_v<Asset, T>
struct FieldCodec<std::shared_ptr<T>> {
    static nlohmann::json Save(const std::shared_ptr<T>& v, const RefMap&) { return AssetField::Save(v); }
    static void Load(std::shared_ptr<T>& v, const nlohmann::json& j, const RefMap&) { v = AssetField::Load<T>(j); }
};
} // namespace detail

} // namespace engine
