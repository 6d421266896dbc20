/*
 * Turns a scene's JSON into one flat array of objects and answers questions about it by array
 * index. Loading finds the file, expands its templates and hands the result to the same parser
 * that accepts a ready document. That parser walks the tree depth first and stores a parent before
 * its children, so a child can take its world matrix and active state from an entry that is
 * already complete. Parent links, child links and query results are indices into this array, with
 * -1 for "none", and the order of the array is the tree order the queries return.
 */
#include "tests/game/content/TrackScene.h"

#include "engine/math/Quaternion.h"
#include "engine/resources/Resources.h"

using engine::Json;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

namespace {

// A missing key, a non-array or a length other than three gives the fallback, so a malformed
// vector counts as an absent one. The types of the three elements are not checked here.
Vector3 ReadVector(const Json& node, const char* key, Vector3 fallback) {
    auto it = node.find(key);
    if (it == node.end() || !it->is_array() || it->size() != 3) return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// The length of the array picks the meaning: four numbers are a quaternion, three are Euler
// angles, and other lengths give no rotation. The quaternion is normalised because digits rounded
// in a file rarely have exactly unit length.
Quaternion ReadRotation(const Json& node) {
    auto it = node.find("rotation");
    if (it == node.end() || !it->is_array()) return Quaternion::identity;
    if (it->size() == 4)
        return Quaternion((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>())
            .normalized();
    if (it->size() == 3) return Quaternion::Euler((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
    return Quaternion::identity;
}

} // namespace

// The pointer refers into this object's own component list, so it lasts only as long as that list
// stays unchanged.
const Json* TrackObject::Component(const std::string& type) const {
    for (const Json& c : components)
        if (c.value("type", std::string()) == type) return &c;
    return nullptr;
}

const Json* TrackObject::Fields(const std::string& type) const {
    // Static, so the address returned for a component without fields outlives the call. Callers
    // can thus tell "no fields" from "no such component", which is nullptr.
    static const Json empty = Json::object();
    const Json* c = Component(type);
    if (!c) return nullptr;
    auto it = c->find("fields");
    return it == c->end() || !it->is_object() ? &empty : &*it;
}

std::optional<TrackScene> TrackScene::Load(const std::string& scenePath, std::string& error) {
    auto file = engine::Resources::FindFile(scenePath, ".scene.json");
    if (!file) {
        error = "no scene file for " + scenePath;
        return std::nullopt;
    }
    auto doc = engine::Resources::ReadJson(*file);
    if (!doc || !doc->is_object()) {
        error = file->string() + " is not a JSON object";
        return std::nullopt;
    }
    // Starts as a full copy so that the name and other top-level keys survive; just the object
    // list is rebuilt, with each tree expanded. Without an object array the copy goes on as it is
    // and gives a scene with no objects.
    Json expanded = *doc;
    if (auto objects = doc->find("objects"); objects != doc->end() && objects->is_array()) {
        expanded["objects"] = Json::array();
        for (const Json& tree : *objects)
            expanded["objects"].push_back(engine::Resources::ExpandTemplates(tree, file->string()));
    }
    return FromJson(expanded, file->string());
}

TrackScene TrackScene::FromJson(const Json& scene, const std::string& source) {
    TrackScene out;
    out.name_ = scene.value("name", source);
    if (auto objects = scene.find("objects"); objects != scene.end() && objects->is_array())
        for (const Json& tree : *objects) out.Add(tree, -1, "");
    return out;
}

// Appends one node, then recurses into its children. A node that is not a JSON object is skipped
// together with whatever it contains.
void TrackScene::Add(const Json& tree, int parent, const std::string& parentPath) {
    if (!tree.is_object()) return;
    TrackObject o;
    o.name = tree.value("name", std::string("?"));
    o.path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
    o.localId = tree.value("id", 0);
    o.layer = tree.value("layer", 0);
    o.active = tree.value("active", true);
    o.parent = parent;
    o.localScale = ReadVector(tree, "scale", Vector3::one);
    const Matrix4x4 local =
        Matrix4x4::TRS(ReadVector(tree, "position", Vector3::zero), ReadRotation(tree), o.localScale);
    if (parent >= 0) {
        // The local transform applies first, then the parent's: with no rotation or scale, a child
        // at x = 1 under a parent at x = 10 lands at x = 11. The parent's activeInHierarchy
        // already accounts for its own ancestors, so one step up is enough.
        o.world = objects_[static_cast<size_t>(parent)].world * local;
        o.activeInHierarchy = o.active && objects_[static_cast<size_t>(parent)].activeInHierarchy;
    } else {
        o.world = local;
        o.activeInHierarchy = o.active;
    }
    if (auto comps = tree.find("components"); comps != tree.end() && comps->is_array())
        for (const Json& c : *comps) o.components.push_back(c);
    const int index = static_cast<int>(objects_.size());
    // Copied before the object is moved away, because the recursion still needs it. A reference
    // into the array would not do: adding children can reallocate it, which is also why parents
    // are reached by index.
    const std::string path = o.path;
    objects_.push_back(std::move(o));
    if (parent >= 0) objects_[static_cast<size_t>(parent)].children.push_back(index);
    if (auto kids = tree.find("children"); kids != tree.end() && kids->is_array())
        for (const Json& child : *kids) Add(child, index, path);
}

// The search runs in tree order and the first hit wins. If object 2 has a component with id 40 and
// object 5 has 40 as its own id, the result is 2.
int TrackScene::Resolve(const Json& ref) const {
    if (!ref.is_object()) return -1;
    auto it = ref.find("ref");
    if (it == ref.end() || !it->is_number_integer()) return -1;
    const int id = it->get<int>();
    // A reference may name a component's id (a Light): then its object is meant.
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].localId == id) return static_cast<int>(i);
        for (const Json& c : objects_[i].components)
            if (c.value("id", 0) == id) return static_cast<int>(i);
    }
    return -1;
}

std::vector<int> TrackScene::WithComponent(const std::string& type) const {
    std::vector<int> out;
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i].Component(type)) out.push_back(static_cast<int>(i));
    return out;
}

// A negative root gives an empty list, so a failed Resolve can be passed straight in.
std::vector<int> TrackScene::Subtree(int root) const {
    std::vector<int> out;
    if (root < 0) return out;
    std::vector<int> stack{root};
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        out.push_back(i);
        const auto& kids = objects_[static_cast<size_t>(i)].children;
        // Pushed in reverse so that the first child is popped next. With children 1 and 3 under 0,
        // and 2 under 1, the result is 0, 1, 2, 3.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

// Gives one solid per collider, so an object with two colliders appears twice, under the same
// object index.
std::vector<TrackSolid> TrackScene::Solids() const {
    std::vector<TrackSolid> out;
    for (size_t i = 0; i < objects_.size(); ++i) {
        const TrackObject& o = objects_[i];
        if (!o.activeInHierarchy) continue;
        for (const Json& c : o.components) {
            const std::string type = c.value("type", std::string());
            if (type != "BoxCollider" && type != "MeshCollider") continue;
            if (!c.value("enabled", true)) continue;
            const Json fields = c.value("fields", Json::object());
            if (fields.value("isTrigger", false)) continue;
            TrackSolid s;
            s.object = static_cast<int>(i);
            if (type == "BoxCollider") {
                s.box = true;
                // Size and centre apply in the object's space before its world matrix. With size
                // (2, 4, 6) and centre (0, 1, 0), the cube corner (0.5, 0.5, 0.5) becomes (1, 3,
                // 3) there.
                s.boxToWorld = o.world * Matrix4x4::TRS(ReadVector(fields, "center", Vector3::zero),
                                                        Quaternion::identity, ReadVector(fields, "size", Vector3::one));
                s.worldToBox = s.boxToWorld.inverse();
            } else {
                std::vector<Vector3> verts;
                for (const Json& v : fields.value("vertices", Json::array()))
                    if (v.is_array() && v.size() == 3)
                        verts.push_back(
                            o.world.MultiplyPoint3x4({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}));
                const Json tris = fields.value("triangles", Json::array());
                // Indices are read in threes and an incomplete group at the end is ignored: seven
                // indices give two triangles. A triangle naming a vertex outside the list is
                // dropped alone, and the rest of the mesh stays.
                for (size_t t = 0; t + 2 < tris.size(); t += 3) {
                    const int a = tris[t].get<int>(), b = tris[t + 1].get<int>(), cc = tris[t + 2].get<int>();
                    const int n = static_cast<int>(verts.size());
                    if (a < 0 || b < 0 || cc < 0 || a >= n || b >= n || cc >= n) continue;
                    s.triangles.insert(s.triangles.end(), {verts[static_cast<size_t>(a)], verts[static_cast<size_t>(b)],
                                                           verts[static_cast<size_t>(cc)]});
                }
            }
            out.push_back(std::move(s));
        }
    }
    return out;
}
