/*
 * Replaces template references in a JSON object tree with the trees they name. Expand reserves the
 * ids already in use, then ExpandNode walks down and hands a node with a template to Insert, which
 * expands the template's tree, renumbers its ids and lays the node's own keys over it. Insert and
 * ExpandNode call each other, so templates may nest; chain_ records the ones being expanded and
 * stops cycles. nextId_ only grows, which keeps fresh ids distinct across all insertions.
 */
#include "engine/resources/TemplateExpander.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <algorithm>
#include <map>

namespace engine {

namespace {

using nlohmann::json;

// Keys of the referring node that replace the template root's values. "components" and "children"
// are appended instead, and other keys of the node are dropped.
const char* const kOverrides[] = {"name",   "position", "rotation", "scale", "rectTransform",
                                  "active", "tag",      "layer",    "id"};

// Calls `f` on every {"ref": n} number inside a component's fields.
template <class J, class F>
void ForEachRef(J& value, F& f) {
    if (value.is_object()) {
        if (auto r = value.find("ref"); r != value.end() && r->is_number_integer()) f(*r);
        for (auto& child : value) ForEachRef(child, f);
    } else if (value.is_array()) {
        for (auto& child : value) ForEachRef(child, f);
    }
}

// Calls `f` on every local id of a tree: object and component "id"s and the references
// inside component fields. J is json or const json.
template <class J, class F>
void ForEachId(J& node, F& f) {
    if (!node.is_object()) return;
    if (auto it = node.find("id"); it != node.end() && it->is_number_integer()) f(*it);
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
        for (auto& c : *comps) {
            if (!c.is_object()) continue;
            if (auto it = c.find("id"); it != c.end() && it->is_number_integer()) f(*it);
            if (auto fields = c.find("fields"); fields != c.end()) ForEachRef(*fields, f);
        }
    }
    if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
        for (auto& k : *kids) ForEachId(k, f);
}

// For a chain of "A", "B" and last "A", gives "A -> B -> A".
std::string Chain(const std::vector<std::string>& chain, const std::string& last) {
    std::string out;
    for (const auto& c : chain) out += c + " -> ";
    return out + last;
}

// The node's own keys without its template reference.
json Plain(const json& node) {
    json out = node;
    out.erase("template");
    return out;
}

} // namespace

TemplateExpander::TemplateExpander(std::string source, std::vector<std::string> chain)
    : source_(std::move(source)), chain_(std::move(chain)) {}

json TemplateExpander::Expand(const json& tree) {
    // Must cover the whole tree before any insertion, or a fresh id could equal one further down.
    ReserveIds(tree);
    return ExpandNode(tree);
}

json TemplateExpander::ExpandNode(const json& node) {
    if (!node.is_object()) return node; // the builder reports it
    if (auto t = node.find("template"); t != node.end()) {
        if (t->is_string()) return Insert(node, Resources::NormalizePath(t->get<std::string>()));
        Log::Error("A \"template\" in " + source_ + " is not a resource path");
        // Without its "template" key the node takes the plain path below, so it can't come back
        // here, and its children are still expanded.
        return ExpandNode(Plain(node));
    }
    json out = node;
    if (auto kids = out.find("children"); kids != out.end() && kids->is_array())
        for (json& k : *kids) k = ExpandNode(k);
    return out;
}

json TemplateExpander::Insert(const json& node, const std::string& key) {
    if (std::find(chain_.begin(), chain_.end(), key) != chain_.end()) {
        Log::Error("Template cycle in " + source_ + ": " + Chain(chain_, key));
        return ExpandNode(Plain(node));
    }
    const json* tree = Resources::TemplateTree(key);
    if (!tree) {
        Log::Error("Template '" + key + "' used in " + source_ + " can't be loaded");
        return ExpandNode(Plain(node));
    }
    // Templates nested in this one get fresh ids before this tree is renumbered. If a fresh id
    // equalled one of this tree's own, Renumber would merge the two objects' ids. A largest id of
    // 7 moves nextId_ to at least 8.
    ReserveIds(*tree);
    chain_.push_back(key);
    json inner = ExpandNode(*tree);
    // Popped so that the same template may be used again side by side; only nesting inside itself
    // is a cycle.
    chain_.pop_back();
    if (!inner.is_object()) return ExpandNode(Plain(node));

    auto ownId = node.find("id");
    // Done before the node's own components and children are added, because their ids and
    // references belong to the surrounding tree and must stay as they are.
    Renumber(inner, ownId != node.end() && ownId->is_number_integer() ? &*ownId : nullptr);
    for (const char* k : kOverrides)
        if (auto it = node.find(k); it != node.end()) inner[k] = *it;
    // Extra components and children of the referring node come after the template's own.
    if (auto extra = node.find("components"); extra != node.end() && extra->is_array()) {
        // operator[] creates a null when the key is missing, which the next line turns into an
        // array.
        json& comps = inner["components"];
        if (!comps.is_array()) comps = json::array();
        for (const json& c : *extra) comps.push_back(c);
    }
    if (auto extra = node.find("children"); extra != node.end() && extra->is_array()) {
        json& kids = inner["children"];
        if (!kids.is_array()) kids = json::array();
        // Expanded after the pop, with the outer chain, so an added child may use this same
        // template.
        for (const json& k : *extra) kids.push_back(ExpandNode(k));
    }
    return inner;
}

void TemplateExpander::ReserveIds(const json& tree) {
    auto reserve = [&](const json& id) { nextId_ = std::max(nextId_, id.get<long long>() + 1); };
    ForEachId(tree, reserve);
}

// Gives each distinct old id one new id, wherever it occurs, so references still point to the same
// object. With root id 1, rootId 5 and nextId_ 8, ids 1 and 2 become 5 and 8, and {"ref": 2}
// becomes {"ref": 8}.
void TemplateExpander::Renumber(json& tree, const json* rootId) {
    std::map<long long, long long> fresh;
    if (rootId) {
        if (auto it = tree.find("id"); it != tree.end() && it->is_number_integer())
            fresh[it->get<long long>()] = rootId->get<long long>();
    }
    auto renumber = [&](json& id) {
        // The 0 is a placeholder, so nextId_ advances only for an id not met before.
        auto [it, added] = fresh.try_emplace(id.get<long long>(), 0);
        if (added) it->second = nextId_++;
        id = it->second;
    };
    ForEachId(tree, renumber);
}

} // namespace engine
