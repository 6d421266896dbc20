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
    static uint64_t Key(ObjectId id) { return (uint64_t{id.index} << 32) | id.generation; }
    json Save(ObjectId id) const override {
        Object* o = Object::Resolve(id);
        if (!o) return nullptr;
        // A Transform is written as its object: files have no entry for it.
        if (auto* t = dynamic_cast<Transform*>(o)) id = t->gameObject().id();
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
    json comps = json::array();
    for (Component* c : go.GetAllComponents()) {
        if (c == &go.transform()) continue;
        const TypeInfo* info = TypeRegistry::Get().FindByType(typeid(*c));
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

    GameObject* Node(const json& node, Scene* scene, Transform* parent, bool isRoot, bool& rootActive) {
        if (!node.is_object()) throw std::runtime_error("an object in " + source + " is not a JSON object");
        GameObject* go = GameObject::Create(node.value("name", std::string("GameObject")));
        // Keep the new object inactive while it is assembled; the root is activated last.
        bool active = node.value("active", true);
        if (isRoot) { root = go; rootActive = active; go->SetActive(false); }
        else go->SetActive(active);
        World::Get().MoveToScene(go, scene);
        if (parent) go->transform().SetParent(parent, false);
        if (auto it = node.find("tag"); it != node.end() && it->is_string()) go->set_tag(it->get<std::string>());
        if (auto it = node.find("layer"); it != node.end() && it->is_number_integer()) go->set_layer(it->get<int>());
        if (auto it = node.find("id"); it != node.end() && it->is_number_integer()) map.local[it->get<int>()] = go->id();
        Transform& t = go->transform();
        try {
            if (auto it = node.find("position"); it != node.end()) t.set_localPosition(it->get<Vector3>());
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

    void AddComponentNode(const json& c, GameObject& go) {
        std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
        const TypeInfo* info = TypeRegistry::Get().Find(type);
        if (!info || !info->create) {
            Log::Error("Unknown component type '" + type + "' on '" + go.name() + "' in " + source);
            return;
        }
        engine::Component* comp = go.AddComponent(info->create(), c.value("enabled", true));
        if (auto it = c.find("id"); it != c.end() && it->is_number_integer()) map.local[it->get<int>()] = comp->id();
        if (auto f = c.find("fields"); f != c.end() && f->is_object()) pending.push_back({comp, info, &*f});
    }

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

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original || original->destroyed()) return nullptr;
    Scene* scene = parent ? parent->gameObject().scene() : World::Get().activeScene();
    json tree = ObjectTree::Save(*original);
    tree["name"] = original->name() + "(Clone)";
    if (parent && worldPositionStays) {
        // Keep the original's world pose under the new parent.
        const Transform& t = original->transform();
        Matrix4x4 local = parent->worldToLocalMatrix() * t.localToWorldMatrix();
        tree["position"] = local.GetPosition();
        tree["rotation"] = Quaternion::Inverse(parent->rotation()) * t.rotation();
    } else if (!parent && original->transform().parent()) {
        const Transform& t = original->transform();
        tree["position"] = t.position();
        tree["rotation"] = t.rotation();
        tree["scale"] = t.lossyScale();
    }
    return ObjectTree::Build(tree, scene, parent, "copy of '" + original->name() + "'");
}

} // namespace engine
