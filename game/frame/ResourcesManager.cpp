/*
 * Caches loaded files by path and builds game objects from the templates among them. LoadFile
 * fills FileMaps on the first request for a path, and the car-part builders only put a folder in
 * front of the name. Traffic cars take a second route: one inactive template is kept per model,
 * and cars are built from a saved copy of its tree. Awake directs configuration reads through this
 * cache, and OnDestroy empties it and destroys the templates.
 */
#include "game/frame/ResourcesManager.h"

#include "engine/core/ObjectTree.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "game/data/ConfigFileManager.h"

#include <stdexcept>

namespace DevAroridi {

engine::SingleInstance<ResourcesManager> ResourcesManager::Instance;
std::function<void(engine::GameObject*)> ResourcesManager::PrepareNPCCarTemplate;

void ResourcesManager::Awake() {
    Instance = this;
    // Configuration files are read through this cache while one exists.
    ConfigFileManager::SetTextLoader([](const std::string& path) {
        if (Instance) return Instance->LoadAsset<engine::TextAsset>(path);
        return engine::Resources::Load<engine::TextAsset>(path);
    });
}

void ResourcesManager::OnDestroy() {
    // The cache entries hold on to their assets, so they must go before the engine is asked to
    // unload what is unused.
    ClearAllLoadedFile();
    engine::Resources::UnloadUnusedAssets();
    // The templates were marked to survive scene loads, so they are destroyed by hand here. Get
    // gives null for one that is already gone.
    for (auto& [name, carTemplate] : npcCarGameObjectTemplates) {
        if (engine::GameObject* go = carTemplate.Get()) engine::Destroy(go);
    }
    npcCarGameObjectTemplates.clear();
    npcCarTemplateTrees.clear();
}

LoadedResource ResourcesManager::LoadFile(const std::string& path) {
    auto it = FileMaps.find(path);
    if (it == FileMaps.end()) {
        LoadedResource loaded;
        loaded.asset = engine::Resources::Load(path);
        // Asked only when a template file is there: a plain miss is not an error to log.
        if (engine::Resources::FindFile(path, ".prefab.json")) {
            loaded.objectTemplate = engine::Resources::LoadTemplate(path);
        }
        // A path where nothing was found is stored too, as an empty entry, so it is not searched
        // again until the cache is cleared.
        it = FileMaps.emplace(path, std::move(loaded)).first;
    }
    return it->second;
}

engine::GameObject* ResourcesManager::CreateGameObjectFromPath(const std::string& path) {
    engine::GameObject* original = LoadFile(path).objectTemplate.Get();
    if (!original) throw std::runtime_error("No object template at \"" + path + "\"");
    return engine::Instantiate(original);
}

engine::GameObject* ResourcesManager::CreateCarBody(const std::string& name) {
    return CreateGameObjectFromPath("CarPrefab/Bodys/" + name);
}

engine::GameObject* ResourcesManager::CreateCarWheel(const std::string& name) {
    return CreateGameObjectFromPath("CarPrefab/Wheels/" + name);
}

engine::GameObject* ResourcesManager::CreateCarSpoiler(const std::string& name) {
    return CreateGameObjectFromPath("CarPrefab/Spoiler/" + name);
}

engine::GameObject* ResourcesManager::CreateCarHood(const std::string& name) {
    return CreateGameObjectFromPath("CarPrefab/Hood/" + name);
}

engine::GameObject* ResourcesManager::CreateNPCCarTemplate(const std::string& name) {
    // Checked before the copy is made, so a repeated model name leaves no stray template behind.
    if (npcCarGameObjectTemplates.count(name)) {
        throw std::runtime_error("Traffic-car model \"" + name + "\" appears twice in Configs/CarConfig/NPCCarConfigs");
    }
    engine::GameObject* carTemplate = CreateGameObjectFromPath("CarPrefab/NPCCar/" + name);
    // The hook runs before the template is put away, so later copies carry whatever it changed.
    if (PrepareNPCCarTemplate) PrepareNPCCarTemplate(carTemplate);
    carTemplate->SetActive(false);
    engine::DontDestroyOnLoad(carTemplate);
    // Stored last: a missing template file throws earlier and leaves no entry under this name.
    npcCarGameObjectTemplates.emplace(name, carTemplate);
    return carTemplate;
}

void ResourcesManager::PreCreateAllNPCCarTemplates() {
    // One existing template is enough to skip the whole pass; models still without a template get
    // theirs on demand in CreateNPCCar.
    if (!npcCarGameObjectTemplates.empty()) return;
    for (const NPCCarData& model : ConfigFileManager::Instance().GetNPCCarConfigs()) {
        CreateNPCCarTemplate(model.NPCCarModelName);
    }
}

engine::GameObject* ResourcesManager::CreateNPCCar(const std::string& name) {
    engine::GameObject* carTemplate = nullptr;
    auto it = npcCarGameObjectTemplates.find(name);
    if (it != npcCarGameObjectTemplates.end()) carTemplate = it->second.Get();
    if (!carTemplate) {
        // No template yet, or it was destroyed from outside: make it again.
        if (it != npcCarGameObjectTemplates.end()) npcCarGameObjectTemplates.erase(it);
        carTemplate = CreateNPCCarTemplate(name);
    }
    // As engine::Instantiate(carTemplate) builds it, from the tree kept for this template.
    SavedTemplate& saved = npcCarTemplateTrees[name];
    // A first request finds a fresh entry whose source does not match, so the tree is copied then
    // and reused for later cars. A template that was made again also fails the match, which
    // replaces the outdated tree.
    if (saved.from.Get() != carTemplate) saved = {carTemplate, engine::ObjectTree::CopyTree(*carTemplate)};
    engine::GameObject* car = engine::ObjectTree::BuildCopy(saved.copyTree, carTemplate->name());
    // The template is kept inactive, so the car built from it has to be switched on.
    car->SetActive(true);
    return car;
}

std::shared_ptr<engine::Asset> ResourcesManager::LoadDecalTexture(const std::string& name) {
    return LoadFile("Texture/Decals/" + name).asset;
}

std::shared_ptr<engine::Asset> ResourcesManager::LoadLevelIconTexture(const std::string& name) {
    return LoadFile("Texture/Icons/" + name).asset;
}

std::shared_ptr<engine::Asset> ResourcesManager::LoadDecalMaterial(bool editorMat) {
    return LoadFile(editorMat ? "Material/EditorDecalMat" : "Material/DecalMat").asset;
}

void ResourcesManager::ClearAllLoadedFile() { FileMaps.clear(); }

void ResourcesManager::ClearAllResources() {
    // The order matters as in OnDestroy, but the traffic-car templates and their trees are kept.
    ClearAllLoadedFile();
    engine::Resources::UnloadUnusedAssets();
}

} // namespace DevAroridi
