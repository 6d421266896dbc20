#pragma once
#include "engine/core/AsyncOperation.h"
#include "engine/resources/Asset.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class GameObject;

// The game's resource folder. Everything is looked up by a path without extension, case
// insensitively: "Configs/GamePlayConfig" finds configs/gameplayconfig.json. Several kinds
// may share a base name (a .png beside a .json). Multi-part extensions (.prefab.json,
// .scene.json, .mat.json, .physmat.json) count as one extension, so "CarPrefab/Bodys/Car01"
// finds carprefab/bodys/car01.prefab.json as a template and never as a text asset.
//
// Missing paths give nullptr without a log: callers decide whether that is an error. A file
// that can't be read or parsed is logged as an error naming the file.
class Resources {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file)>;

    // Indexes the folder (and forgets what was loaded from the previous one).
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    // The first loadable asset of any kind at `path`, or nullptr.
    static std::shared_ptr<Asset> Load(const std::string& path);
    // The asset of kind T at `path`; nullptr when missing or when only other kinds are there.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path);
    // True when some file (of any kind) is at `path`.
    static bool Exists(const std::string& path);

    // The object template at `path` (.prefab.json), built once into the World's asset scene,
    // where its objects never run; Instantiate copies it into the active scene. nullptr when
    // missing or broken (logged).
    static GameObject* LoadTemplate(const std::string& path);

    // Lets another module load a kind of file ("png", ".wav", ".mat.json"). `kind` is the type
    // the loader makes; typed loads try the loaders of their own kind first. A loader that throws
    // or returns null is logged ("Can't load <file>: <why>") and the load gives nullptr.
    static void RegisterLoader(const std::string& extension, Loader loader, std::type_index kind = typeid(Asset));

    // Drops the cached assets nothing else holds. Completes at once.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    static void ClearCache();
    // Engine reset: forgets the cached assets and the templates (the root and loaders stay).
    static void Reset();

    // The file at `path` with exactly this extension (".scene.json"), if there is one.
    static std::optional<std::filesystem::path> FindFile(const std::string& path, const std::string& extension);
    // Reads and parses a JSON file; failures are logged naming the file.
    static std::optional<nlohmann::json> ReadJson(const std::filesystem::path& file);
    // The parsed JSON of the template at `path` (its "name" defaults to the file's base name);
    // nullptr when missing or broken (logged).
    static const nlohmann::json* TemplateTree(const std::string& path);
    // A copy of an object tree in which every {"template": path, ...overrides} node is replaced
    // by that template's tree; see TemplateExpander.
    static nlohmann::json ExpandTemplates(const nlohmann::json& tree, const std::string& source);
    // The lookup key of a path: lower case, forward slashes, no leading or trailing slash.
    static std::string NormalizePath(std::string_view path);

private:
    using Matches = bool (*)(const Asset&);
    static std::shared_ptr<Asset> LoadKind(const std::string& path, std::type_index kind, Matches matches);
};

template <class T>
std::shared_ptr<T> Resources::Load(const std::string& path) {
    static_assert(std::is_base_of_v<Asset, T>, "Resources::Load<T> needs an Asset kind");
    auto matches = [](const Asset& a) {
        if constexpr (std::is_same_v<T, Asset>) return true;
        else return dynamic_cast<const T*>(&a) != nullptr;
    };
    return std::dynamic_pointer_cast<T>(LoadKind(path, typeid(T), matches));
}

} // namespace engine
