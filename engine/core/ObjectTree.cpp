/*
 * Turns live object trees into JSON and builds new objects from it; Instantiate does both in a
 * row. Saving takes two passes: Number gives the objects and components local numbers, then
 * SaveNode writes them, turning references into those numbers. Building also takes two:
 * Builder::Node creates objects and components and queues the component fields, then LoadFields
 * sets them once the numbers lead to real objects. The root stays inactive until both are done.
 * BuildAll runs the same passes over several trees with one shared Builder.
 */
#include "engine/core/ObjectTree.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/json/MathJson.h"

#include <map>
#include <unordered_map>

namespace engine {

namespace {

using nlohmann::json;

// While saving: objects inside the tree get local numbers, others stay global.
class SaveMap : public RefMap {
public:
    std::unordered_map<uint64_t, int> local;
    // The slot index fills the high half and the generation the low half: index 3 with generation
    // 2 gives 0x300000002, so a reused slot gets a different key.
    static uint64_t Key(ObjectId id) { return (uint64_t{id.index} << 32) | id.generation; }
    json Save(ObjectId id) const override {
        Object* o = Object::Resolve(id);
        if (!o) return nullptr;
        // A Transform is written as its object: files have no entry for it.
        if (auto* t = dynamic_cast<Transform*>(o)) id = t->gameObject().id();
        // An object numbered in this tree becomes a ref. The external form holds the runtime slot
        // and generation, so it leads back to the object only in the run that wrote it.
        if (auto it = local.find(Key(id)); it != local.end()) return json{{"ref", it->second}};
        return json{{"external", {id.index, id.generation}}};
    }
    ObjectId Load(const json&) const override { return {}; }
};

// While building: local numbers lead to the new objects.
class LoadMap : public RefMap {
public:
    std::map<int, ObjectId> local;
    json Save(ObjectId) const override { return nullptr; }
    // Gives an empty id for a value that is not a JSON object and for a number nothing was built
    // under, so such a reference reads as none. External ids pass through unchanged.
    ObjectId Load(const json& v) const override {
        if (!v.is_object()) return {};
        if (auto r = v.find("ref"); r != v.end() && r->is_number_integer()) {
            auto it = local.find(r->get<int>());
            return it == local.end() ? ObjectId{} : it->second;
        }
        if (auto e = v.find("external"); e != v.end() && e->is_array() && e->size() == 2)
            return ObjectId{(*e)[0].get<uint32_t>(), (*e)[1].get<uint32_t>()};
        return {};
    }
};

// Numbers run depth first, each object before its components and those before its children: a root
// with two components takes 1, 2 and 3, and its first child 4. SaveNode looks numbers up with
// at(), which throws on a missing key, so both must skip the same destroyed children.
void Number(const GameObject& go, SaveMap& map, int& next) {
    map.local[SaveMap::Key(go.id())] = next++;
    for (Component* c : go.GetAllComponents()) map.local[SaveMap::Key(c->id())] = next++;
    for (Transform* child : go.transform().children())
        if (!child->gameObject().destroyed()) Number(child->gameObject(), map, next);
}

json SaveNode(const GameObject& go, const SaveMap& map) {
    const Transform& t = go.transform();
    json node{{"name", go.name()},
              {"id", map.local.at(SaveMap::Key(go.id()))},
              {"tag", go.tag()},
              {"layer", go.layer()},
              {"active", go.activeSelf()},
              {"position", t.localPosition()},
              {"rotation", t.localRotation()},
              {"scale", t.localScale()}};
    // A Transform subclass (the UI's RectTransform) writes its own fields under "rectTransform".
    if (const TypeInfo* info = TypeRegistry::Get().FindByType(typeid(t)); info && info->name == "RectTransform") {
        json fields = json::object();
        for (const FieldInfo& f : info->fields) fields[f.name] = f.save(t, map);
        node["rectTransform"] = std::move(fields);
    }
    json comps = json::array();
    for (Component* c : go.GetAllComponents()) {
        if (c == &go.transform()) continue;
        const TypeInfo* info = TypeRegistry::Get().FindByType(typeid(*c));
        // A skipped component keeps its number. References to it still save as that number, which
        // then has no entry to load, so they come back empty.
        if (!info) {
            Log::Warning("Component " + c->TypeName() + " on '" + go.name() + "' is not registered and is not copied");
            continue;
        }
        json fields = json::object();
        for (const FieldInfo& f : info->fields) fields[f.name] = f.save(*c, map);
        comps.push_back({{"type", info->name},
                         {"id", map.local.at(SaveMap::Key(c->id()))},
                         {"enabled", c->enabled()},
                         {"fields", std::move(fields)}});
    }
    node["components"] = std::move(comps);
    json kids = json::array();
    for (Transform* child : t.children())
        if (!child->gameObject().destroyed()) kids.push_back(SaveNode(child->gameObject(), map));
    node["children"] = std::move(kids);
    return node;
}

// Component fields waiting for LoadFields. The pointer into the JSON means the tree must stay
// alive and unchanged until then.
struct PendingFields {
    Component* component;
    const TypeInfo* info;
    const json* fields;
};

struct Builder {
    const std::string& source;
    LoadMap map;
    std::vector<PendingFields> pending;
    GameObject* root = nullptr; // set as soon as it exists, so a failed build can be undone

    // Creates one object, then its components and, by recursion, its children. A node that is not
    // a JSON object, or a name or active value of the wrong type, throws; nothing here catches
    // that, so the whole root fails. The wanted state of the root goes out through rootActive, as
    // the caller activates it.
    GameObject* Node(const json& node, Scene* scene, Transform* parent, bool isRoot, bool& rootActive) {
        if (!node.is_object()) throw std::runtime_error("an object in " + source + " is not a JSON object");
        auto rect = node.find("rectTransform");
        bool isRect = rect != node.end() && rect->is_object();
        std::string name = node.value("name", std::string("GameObject"));
        GameObject* go = isRect ? GameObject::CreateUI(name) : GameObject::Create(name);
        // Keep the new object inactive while it is assembled; the root is activated last.
        bool active = node.value("active", true);
        if (isRoot) {
            root = go;
            rootActive = active;
            go->SetActive(false);
        } else go->SetActive(active);
        World::Get().MoveToScene(go, scene);
        if (parent) go->transform().SetParent(parent, false);
        if (auto it = node.find("tag"); it != node.end() && it->is_string()) go->set_tag(it->get<std::string>());
        if (auto it = node.find("layer"); it != node.end() && it->is_number_integer()) go->set_layer(it->get<int>());
        if (auto it = node.find("id"); it != node.end() && it->is_number_integer())
            map.local[it->get<int>()] = go->id();
        Transform& t = go->transform();
        // Rect fields hold no references, so they are set at once: children place themselves
        // in this rect. With an anchored position there, "position" only gives the depth (z).
        bool anchored = isRect && rect->contains("anchoredPosition");
        if (isRect) LoadTransformFields(*rect, t);
        // A bad value ends only this block: the parts already set stay, the later ones keep their
        // defaults, and the object is still built.
        try {
            if (auto it = node.find("position"); it != node.end()) {
                Vector3 p = it->get<Vector3>();
                // With the anchors placing the object at local (10, 20, 0), a position of [1, 2,
                // 5] gives (10, 20, 5).
                if (anchored) p = Vector3(t.localPosition().x, t.localPosition().y, p.z);
                t.set_localPosition(p);
            }
            if (auto it = node.find("rotation"); it != node.end()) {
                if (it->is_array() && it->size() == 4) t.set_localRotation(it->get<Quaternion>());
                else t.set_localRotation(Quaternion::Euler(it->get<Vector3>()));
            }
            if (auto it = node.find("scale"); it != node.end()) t.set_localScale(it->get<Vector3>());
        } catch (const std::exception& e) {
            Log::Error("Bad transform of '" + go->name() + "' in " + source + ": " + e.what());
        }
        if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
            for (const json& c : *comps) AddComponentNode(c, *go);
        }
        if (auto kids = node.find("children"); kids != node.end() && kids->is_array()) {
            bool unused;
            for (const json& k : *kids) Node(k, scene, &t, false, unused);
        }
        return go;
    }

    void LoadTransformFields(const json& fields, Transform& t) {
        const TypeInfo* info = TypeRegistry::Get().FindByType(typeid(t));
        if (!info) return; // CreateUI logged that no rect transform type is registered
        for (const FieldInfo& f : info->fields) {
            auto it = fields.find(f.name);
            if (it == fields.end()) continue;
            try {
                f.load(t, *it, map);
            } catch (const std::exception& e) {
                Log::Error("Field " + info->name + "." + f.name + " on '" + t.gameObject().name() + "' in " + source +
                           " does not fit: " + e.what());
            }
        }
    }

    void AddComponentNode(const json& c, GameObject& go) {
        std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
        const TypeInfo* info = TypeRegistry::Get().Find(type);
        if (!info || !info->create) {
            Log::Error("Unknown component type '" + type + "' on '" + go.name() + "' in " + source);
            return;
        }
        engine::Component* comp = go.AddComponent(info->create(), c.value("enabled", true));
        // The number is recorded now while the fields wait, since a field may name an object or
        // component further on in the tree.
        if (auto it = c.find("id"); it != c.end() && it->is_number_integer()) map.local[it->get<int>()] = comp->id();
        if (auto f = c.find("fields"); f != c.end() && f->is_object()) pending.push_back({comp, info, &*f});
    }

    // Runs after Node has finished, when the local numbers are complete: a root component holding
    // {"ref": 7} can then find a child that was built later. Each field is tried on its own, so
    // one that does not fit leaves the others to load.
    void LoadFields() {
        for (const PendingFields& p : pending) {
            for (const FieldInfo& f : p.info->fields) {
                auto it = p.fields->find(f.name);
                if (it == p.fields->end()) continue; // keeps the field's default
                try {
                    f.load(*p.component, *it, map);
                } catch (const std::exception& e) {
                    Log::Error("Field " + p.info->name + "." + f.name + " on '" + p.component->gameObject().name() +
                               "' in " + source + " does not fit: " + e.what());
                }
            }
        }
    }
};

} // namespace

json ObjectTree::Save(const GameObject& root) {
    SaveMap map;
    int next = 1;
    Number(root, map, next);
    return SaveNode(root, map);
}

// The order matters: Node builds under an inactive root, LoadFields fills the components, and only
// then does SetActive give the root its wanted state. When Node throws, the half-built tree is
// destroyed and the result is null.
GameObject* ObjectTree::Build(const json& tree, Scene* scene, Transform* parent, const std::string& source) {
    Builder b{source, {}, {}};
    bool rootActive = true;
    try {
        b.Node(tree, scene ? scene : World::Get().activeScene(), parent, true, rootActive);
    } catch (const std::exception& e) {
        Log::Error(std::string("Can't build ") + source + ": " + e.what());
        if (b.root) DestroyImmediate(b.root);
        return nullptr;
    }
    b.LoadFields();
    b.root->SetActive(rootActive);
    return b.root;
}

namespace {
// The saved original as its copy under `parent` (none: a root) is built.
json CopyTreeUnder(const GameObject* original, Transform* parent, bool worldPositionStays) {
    json tree = ObjectTree::Save(*original);
    tree["name"] = original->name() + "(Clone)";
    // Where the copy keeps the original's world pose, a rect transform's anchored position is
    // derived from that pose under the new parent instead.
    auto worldPose = [&tree] {
        if (auto r = tree.find("rectTransform"); r != tree.end() && r->is_object()) r->erase("anchoredPosition");
    };
    if (parent && worldPositionStays) {
        // Keep the original's world pose under the new parent.
        const Transform& t = original->transform();
        // The local pose is the inverse of the parent's world matrix times the original's world
        // matrix: with an unrotated, unscaled parent at (10, 0, 0) and the original at world (12,
        // 0, 0), the copy gets (2, 0, 0).
        Matrix4x4 local = parent->worldToLocalMatrix() * t.localToWorldMatrix();
        tree["position"] = local.GetPosition();
        tree["rotation"] = Quaternion::Inverse(parent->rotation()) * t.rotation();
        worldPose();
    } else if (!parent && original->transform().parent()) {
        // The copy loses the parent, so the world values become its local ones: local (2, 0, 0)
        // under an unrotated, unscaled parent at (10, 0, 0) is written as (12, 0, 0). An original
        // without a parent needs no change.
        const Transform& t = original->transform();
        tree["position"] = t.position();
        tree["rotation"] = t.rotation();
        tree["scale"] = t.lossyScale();
        worldPose();
    }
    // With a parent and worldPositionStays false, neither branch ran and the saved local pose is
    // used under the new parent.
    return tree;
}

std::string CopySource(const std::string& originalName) { return "copy of '" + originalName + "'"; }
} // namespace

json ObjectTree::CopyTree(const GameObject& original) { return CopyTreeUnder(&original, nullptr, false); }

GameObject* ObjectTree::BuildCopy(const json& copyTree, const std::string& originalName) {
    return Build(copyTree, World::Get().activeScene(), nullptr, CopySource(originalName));
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original || original->destroyed()) return nullptr;
    Scene* scene = parent ? parent->gameObject().scene() : World::Get().activeScene();
    return ObjectTree::Build(CopyTreeUnder(original, parent, worldPositionStays), scene, parent,
                             CopySource(original->name()));
}

} // namespace engine

namespace engine {

// Works in stages over all trees: build the roots inactive, drop the fields of failed ones, set
// the rest, then activate. Local numbers share one map, so they must differ between trees; a
// repeated number leads to the object built last.
std::vector<GameObject*> ObjectTree::BuildAll(const nlohmann::json& trees, Scene* scene, const std::string& source) {
    std::vector<GameObject*> roots;
    if (!trees.is_array()) {
        Log::Error("Can't build " + source + ": the objects are not a list");
        return roots;
    }
    // One builder for all roots, so a field in one tree can refer to an object in another.
    Builder b{source, {}, {}};
    std::vector<bool> active;
    for (const json& tree : trees) {
        // Cleared for each tree: if Node throws before making an object, the catch must not
        // destroy the root of the tree before it.
        b.root = nullptr;
        bool rootActive = true;
        try {
            b.Node(tree, scene ? scene : World::Get().activeScene(), nullptr, true, rootActive);
            roots.push_back(b.root);
            active.push_back(rootActive);
        } catch (const std::exception& e) {
            Log::Error(std::string("Can't build an object of ") + source + ": " + e.what());
            if (b.root) DestroyImmediate(b.root);
        }
    }
    // Fields of objects destroyed above are skipped: their components are gone.
    std::erase_if(b.pending, [](const PendingFields& p) { return p.component->gameObject().destroyed(); });
    b.LoadFields();
    // Activation has a loop of its own, after all fields are set, so code that runs on activation
    // finds the other trees filled in too.
    for (size_t i = 0; i < roots.size(); ++i) roots[i]->SetActive(active[i]);
    return roots;
}

} // namespace engine
