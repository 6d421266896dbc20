#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene. Objects belong to exactly one scene; the World keeps two special ones:
// the persistent scene (objects kept across single-mode loads) and the asset scene
// (templates loaded from the resource folder, which never run).
class Scene {
public:
    Scene(int handle, std::string name, int buildIndex)
        : handle_(handle), name_(std::move(name)), buildIndex_(buildIndex) {}

    int handle() const { return handle_; }
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    void set_path(std::string p) { path_ = std::move(p); }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    void set_loaded(bool loaded) { loaded_ = loaded; }
    bool isAssetScene() const { return asset_; }

    // Root objects of this scene in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

private:
    friend class World;
    int handle_;
    std::string name_;
    std::string path_;
    int buildIndex_;
    bool loaded_ = true;
    bool asset_ = false;
};

} // namespace engine
