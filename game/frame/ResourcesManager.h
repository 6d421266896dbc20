#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/resources/Asset.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace DevAroridi {

// What a resource path held when it was loaded: a file asset (text, clip, texture...), an
// object template, or nothing at all.
struct LoadedResource {
    std::shared_ptr<engine::Asset> asset;
    engine::Ref<engine::GameObject> objectTemplate;

    bool IsEmpty() const { return !asset && !objectTemplate; }
    // The asset as kind T; nullptr when it is missing or of another kind.
    template <class T>
    std::shared_ptr<T> As() const {
        return std::dynamic_pointer_cast<T>(asset);
    }
};

// Loads resources by path once and keeps them until the cache is cleared (after each race and
// at a restart); makes instances of car part templates and keeps the traffic-car templates.
// Lives on the main object; `Instance` is set while it exists.
class ResourcesManager : public engine::Component {
public:
    static engine::SingleInstance<ResourcesManager> Instance;

    // Loaded resources by path as passed. A path whose load found nothing stays with an empty
    // entry, so it is not looked up again until the cache is cleared.
    std::unordered_map<std::string, LoadedResource> FileMaps;
    // One inactive, persistent template per traffic-car model name.
    std::unordered_map<std::string, engine::Ref<engine::GameObject>> npcCarGameObjectTemplates;

    void Awake() override;
    // Clears the cache, unloads what nothing uses and destroys the traffic-car templates.
    void OnDestroy() override;

    // The cached or newly loaded resource at the path (possibly empty).
    LoadedResource LoadFile(const std::string& path);
    // The resource at the path as an asset of kind T, or nullptr when it is missing or of
    // another kind.
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& path) {
        return LoadFile(path).template As<T>();
    }

    // A new instance of the object template at the path; raises when there is none.
    engine::GameObject* CreateGameObjectFromPath(const std::string& path);
    engine::GameObject* CreateCarBody(const std::string& name);    // "CarPrefab/Bodys/" + name
    engine::GameObject* CreateCarWheel(const std::string& name);   // "CarPrefab/Wheels/" + name
    engine::GameObject* CreateCarSpoiler(const std::string& name); // "CarPrefab/Spoiler/" + name
    engine::GameObject* CreateCarHood(const std::string& name);    // "CarPrefab/Hood/" + name

    // Readies a new traffic-car template before it is kept (the car layer registers its mesh
    // batching here at start-up); none leaves the template as loaded.
    static std::function<void(engine::GameObject*)> PrepareNPCCarTemplate;

    // Makes one template per traffic-car model of "Configs/CarConfig/NPCCarConfigs", once.
    void PreCreateAllNPCCarTemplates();
    // A new, active traffic car copied from the model's template (made on the spot if needed).
    engine::GameObject* CreateNPCCar(const std::string& name); // "CarPrefab/NPCCar/" + name

    // Typed loads: nothing when the path is missing. Until the renderer brings textures and
    // materials, they hand back whatever asset the path holds.
    std::shared_ptr<engine::Asset> LoadDecalTexture(const std::string& name);     // "Texture/Decals/" + name
    std::shared_ptr<engine::Asset> LoadLevelIconTexture(const std::string& name); // "Texture/Icons/" + name
    // "Material/EditorDecalMat" when editorMat, else "Material/DecalMat".
    std::shared_ptr<engine::Asset> LoadDecalMaterial(bool editorMat);

    // Empties FileMaps.
    void ClearAllLoadedFile();
    // ClearAllLoadedFile, then unloads the resources that nothing uses.
    void ClearAllResources();

private:
    engine::GameObject* CreateNPCCarTemplate(const std::string& name);

    // A traffic-car template's copy tree, saved at its first copy. Templates are not changed
    // once made, and saving one cost as much as building the copy; a template made again
    // (the old one destroyed) is saved again.
    struct SavedTemplate {
        engine::Ref<engine::GameObject> from;
        nlohmann::json copyTree;
    };
    std::unordered_map<std::string, SavedTemplate> npcCarTemplateTrees;
};

} // namespace DevAroridi
