/*
 * Finds methods in one process-wide table by component type and name, and calls the first match. A
 * component target is tried alone, a GameObject through its components in the order it lists them.
 * Without a match it logs a warning and returns false.
 */
#include "engine/ui/UIMethods.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <map>
#include <utility>

namespace engine {

namespace {
std::map<std::pair<std::type_index, std::string>, UIMethods::Call>& Table() {
    static std::map<std::pair<std::type_index, std::string>, UIMethods::Call> table;
    return table;
}

const UIMethods::Call* Find(const Component& c, const std::string& name) {
    // typeid gives the object's exact class, so a method registered for a base class isn't found
    // on a derived one.
    auto it = Table().find({std::type_index(typeid(c)), name});
    return it == Table().end() ? nullptr : &it->second;
}
} // namespace

void UIMethods::Register(std::type_index type, const std::string& name, Call call) {
    // Registering the same type and name again replaces the earlier call.
    Table()[{type, name}] = std::move(call);
}

bool UIMethods::Invoke(Object* target, const std::string& method, const nlohmann::json& argument) {
    // A null target fails both casts and ends at the warning.
    if (auto* c = dynamic_cast<Component*>(target)) {
        if (const Call* call = Find(*c, method)) {
            (*call)(*c, argument);
            return true;
        }
    } else if (auto* go = dynamic_cast<GameObject*>(target)) {
        for (Component* comp : go->GetAllComponents()) {
            if (const Call* call = Find(*comp, method)) {
                (*call)(*comp, argument);
                return true;
            }
        }
    }
    Log::Warning("UI listener '" + method + "' has no target that registered it" +
                 (target ? " (on '" + target->name() + "')" : std::string(" (the target is gone)")));
    return false;
}

} // namespace engine
