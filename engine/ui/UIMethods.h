#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>

namespace engine {

// Methods that editor listeners (the persistent calls of a UIEvent, written in UI files) may
// call, by the name of the method on the target's component type:
//   UIMethods::Register<LoginUI>("OnLogin", &LoginUI::OnLogin);
// A method may take one argument, given in the file as the call's "argument" (bool, number
// or string).
class UIMethods {
public:
    using Call = std::function<void(Component&, const nlohmann::json& argument)>;

    static void Register(std::type_index type, const std::string& name, Call call);

    template <class T>
    static void Register(const std::string& name, void (T::*method)()) {
        Register(typeid(T), name, [method](Component& c, const nlohmann::json&) { (static_cast<T&>(c).*method)(); });
    }
    template <class T, class A>
    static void Register(const std::string& name, void (T::*method)(A)) {
        Register(typeid(T), name, [method](Component& c, const nlohmann::json& arg) {
            (static_cast<T&>(c).*method)(arg.get<std::remove_cvref_t<A>>());
        });
    }

    // Runs `method` on `target`: a component of a type that registered it, or the first such
    // component of a target object. False (and a warning) when there is none.
    static bool Invoke(Object* target, const std::string& method, const nlohmann::json& argument);
};

} // namespace engine
