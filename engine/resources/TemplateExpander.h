#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

// Replaces template references inside an object tree before it is built. A node
//   {"template": "Parts/Wheel", "name": "WheelFL", "position": [1, 0, 2]}
// stands for the tree of Parts/Wheel with the node's own "name", "position", "rotation",
// "scale", "active", "tag", "layer" and "id" in place of the template root's values; the
// node's "components" and "children", if any, are added to the root's.
//
// Local ids ("id" and {"ref": n}) of an inserted tree are renumbered so they can't clash
// with the ids around it. A template that (indirectly) contains itself, or a reference to a
// missing or broken template, is logged and the node stays as a plain object of its own keys.
class TemplateExpander {
public:
    // `source` names the file in messages; `chain` holds the templates already being expanded
    // (the template's own path when expanding a template file).
    explicit TemplateExpander(std::string source, std::vector<std::string> chain = {});

    nlohmann::json Expand(const nlohmann::json& tree);

private:
    nlohmann::json ExpandNode(const nlohmann::json& node);
    nlohmann::json Insert(const nlohmann::json& node, const std::string& key);
    // Makes the next fresh id larger than every id used in `tree`.
    void ReserveIds(const nlohmann::json& tree);
    void Renumber(nlohmann::json& tree, const nlohmann::json* rootId);

    std::string source_;
    std::vector<std::string> chain_;
    long long nextId_ = 1;
};

} // namespace engine
