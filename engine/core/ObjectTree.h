#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class Transform;

// The one JSON form of object trees, shared by templates, scene files and Instantiate:
//   { "name": "Car", "tag": "Player", "layer": 8, "active": true, "id": 1,
//     "position": [x,y,z], "rotation": [ex,ey,ez] or [x,y,z,w], "scale": [x,y,z],
//     "components": [ { "type": "BoxCollider", "id": 2, "enabled": true, "fields": {...} } ],
//     "children": [ ... ] }
// "id" is a local number that component fields refer to as {"ref": id}; everything but
// "name" may be left out.
class ObjectTree {
public:
    // Writes a live object (or template) with its children, components and editor fields.
    static nlohmann::json Save(const GameObject& root);
    // Builds a tree into `scene` (the active scene when null) under `parent`. All fields are
    // set before the first Awake; Awake and OnEnable then run depth first as objects activate.
    // Unknown component types and fields that do not fit are logged and skipped; `source`
    // names the file in those messages.
    static GameObject* Build(const nlohmann::json& tree, Scene* scene, Transform* parent,
                             const std::string& source = "object tree");
    // What Instantiate(original) without a parent builds its copy from: the original saved,
    // named "<name>(Clone)", at its world pose. Kept, it makes more copies of an original that
    // has not changed since, through BuildCopy, without saving it each time.
    static nlohmann::json CopyTree(const GameObject& original);
    static GameObject* BuildCopy(const nlohmann::json& copyTree, const std::string& originalName);
    // Builds several root trees (a scene's objects) that may refer to each other's objects.
    // A root that fails is logged and left out; the others are built.
    static std::vector<GameObject*> BuildAll(const nlohmann::json& trees, Scene* scene, const std::string& source);
};

} // namespace engine
