#pragma once
#include "engine/json/Json.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

#include <optional>
#include <string>
#include <vector>

// A track scene read as its file says, without the track code's classes: the object tree with
// world transforms, the components by type name and their fields as JSON. Template references
// are expanded the way the scene loader does.
struct TrackObject {
    std::string name;
    std::string path; // "Downtown/CheckPoints/CheckPoint03", for messages
    int localId = 0;  // the file's "id", 0 when it has none
    int layer = 0;
    bool active = true;            // its own flag
    bool activeInHierarchy = true; // and its parents'
    int parent = -1;
    std::vector<int> children;
    engine::Matrix4x4 world = engine::Matrix4x4::identity;
    engine::Vector3 localScale{1, 1, 1};
    std::vector<engine::Json> components; // {"type": ..., "fields": {...}}

    // The first component of that type ("DevAroridi.LevelInfo"), or nullptr.
    const engine::Json* Component(const std::string& type) const;
    // Its fields ({} when it has none), or nullptr without such a component.
    const engine::Json* Fields(const std::string& type) const;
    engine::Vector3 Position() const { return world.MultiplyPoint3x4(engine::Vector3::zero); }
};

// A collider that stops a car: a box or triangles, in world space.
struct TrackSolid {
    int object = -1;
    bool box = false;
    engine::Matrix4x4 boxToWorld; // the unit cube [-0.5, 0.5]^3 to world (box)
    engine::Matrix4x4 worldToBox;
    std::vector<engine::Vector3> triangles; // three corners per triangle (mesh)
};

class TrackScene {
public:
    // Reads and expands the scene file; nullopt with `error` set when it can't be read.
    static std::optional<TrackScene> Load(const std::string& scenePath, std::string& error);
    // From a scene document already parsed ({"name": ..., "objects": [...]}).
    static TrackScene FromJson(const engine::Json& scene, const std::string& source);

    const std::string& name() const { return name_; }
    const std::vector<TrackObject>& objects() const { return objects_; }
    const TrackObject& at(int index) const { return objects_[static_cast<size_t>(index)]; }

    // The object a {"ref": n} names, or -1 (also for null and malformed values).
    int Resolve(const engine::Json& ref) const;
    // Every object carrying a component of that type, in tree order.
    std::vector<int> WithComponent(const std::string& type) const;
    // The object and everything below it, in tree order.
    std::vector<int> Subtree(int root) const;

    // Non-trigger box and mesh colliders of active objects, each with its object's layer.
    std::vector<TrackSolid> Solids() const;

private:
    void Add(const engine::Json& tree, int parent, const std::string& parentPath);

    std::string name_;
    std::vector<TrackObject> objects_;
};
