#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

// Maps the object references of an object tree to numbers while it is written out and
// back while a copy is built, so references inside the tree point into the copy.
class RefMap {
public:
    virtual ~RefMap() = default;
    virtual nlohmann::json Save(ObjectId id) const = 0;
    virtual ObjectId Load(const nlohmann::json& value) const = 0;
};

// A component field that files can set and Instantiate copies ("editor fields").
struct FieldInfo {
    std::string name;
    std::function<nlohmann::json(const Component&, const RefMap&)> save;
    std::function<void(Component&, const nlohmann::json&, const RefMap&)> load;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
};

// Component classes by name: the by-name class lookup and the factories used when an
// object tree from a file names its components. Each module registers its own types.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class T>
    class Binder;
    // Registers T under `name` (replacing an earlier registration of the same name) and
    // returns a binder for its editor fields: Register<Car>("DevAroridi.Car").Field("mass", &Car::mass).
    template <class T>
    Binder<T> Register(const std::string& name);

    // Forgets a name (tests of failed lookups); the type stays known under its other names.
    void Unregister(const std::string& name);

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* FindByType(std::type_index type) const;

    template <class T>
    class Binder {
    public:
        explicit Binder(TypeInfo& info) : info_(info) {}
        template <class V>
        Binder& Field(const std::string& name, V T::*member);
        // A field read and written through accessors, for values whose setter keeps other
        // state in step: Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta).
        template <class V>
        Binder& Property(const std::string& name, V (T::*get)() const, void (T::*set)(V));
        template <class V>
        Binder& Property(const std::string& name, V (T::*get)() const, void (T::*set)(const V&));

    private:
        TypeInfo& info_;
    };

private:
    TypeInfo& Insert(TypeInfo info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

namespace detail {
// A reference read from a file may name an object where a component is wanted (that is how
// files refer to a Transform): then the object's component of that type is meant.
Object* ResolveAs(ObjectId id, const std::type_info& wanted, Object* (*pick)(Object*));
template <class U>
U* ResolveRef(ObjectId id) {
    return static_cast<U*>(ResolveAs(id, typeid(U), [](Object* o) -> Object* { return dynamic_cast<U*>(o); }));
}
template <class V>
struct FieldCodec {
    static nlohmann::json Save(const V& v, const RefMap&) { return nlohmann::json(v); }
    static void Load(V& v, const nlohmann::json& j, const RefMap&) { j.get_to(v); }
};
template <class U>
struct FieldCodec<Ref<U>> {
    static nlohmann::json Save(const Ref<U>& v, const RefMap& m) { return m.Save(v.id()); }
    static void Load(Ref<U>& v, const nlohmann::json& j, const RefMap& m) { v = Ref<U>(ResolveRef<U>(m.Load(j))); }
};
template <class U>
struct FieldCodec<std::vector<Ref<U>>> {
    static nlohmann::json Save(const std::vector<Ref<U>>& v, const RefMap& m) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& r : v) out.push_back(m.Save(r.id()));
        return out;
    }
    static void Load(std::vector<Ref<U>>& v, const nlohmann::json& j, const RefMap& m) {
        v.clear();
        for (const auto& e : j) v.push_back(Ref<U>(ResolveRef<U>(m.Load(e))));
    }
};
} // namespace detail

template <class T>
TypeRegistry::Binder<T> TypeRegistry::Register(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T>) info.create = [] { return std::make_unique<T>(); };
    return Binder<T>(Insert(std::move(info)));
}

template <class T>
template <class V>
TypeRegistry::Binder<T>& TypeRegistry::Binder<T>::Field(const std::string& name, V T::*member) {
    FieldInfo f;
    f.name = name;
    f.save = [member](const Component& c, const RefMap& m) {
        return detail::FieldCodec<V>::Save(static_cast<const T&>(c).*member, m);
    };
    f.load = [member](Component& c, const nlohmann::json& j, const RefMap& m) {
        detail::FieldCodec<V>::Load(static_cast<T&>(c).*member, j, m);
    };
    info_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class V>
TypeRegistry::Binder<T>& TypeRegistry::Binder<T>::Property(const std::string& name, V (T::*get)() const,
                                                           void (T::*set)(V)) {
    FieldInfo f;
    f.name = name;
    f.save = [get](const Component& c, const RefMap& m) {
        return detail::FieldCodec<V>::Save((static_cast<const T&>(c).*get)(), m);
    };
    f.load = [set](Component& c, const nlohmann::json& j, const RefMap& m) {
        V v{};
        detail::FieldCodec<V>::Load(v, j, m);
        (static_cast<T&>(c).*set)(std::move(v));
    };
    info_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class V>
TypeRegistry::Binder<T>& TypeRegistry::Binder<T>::Property(const std::string& name, V (T::*get)() const,
                                                           void (T::*set)(const V&)) {
    FieldInfo f;
    f.name = name;
    f.save = [get](const Component& c, const RefMap& m) {
        return detail::FieldCodec<V>::Save((static_cast<const T&>(c).*get)(), m);
    };
    f.load = [set](Component& c, const nlohmann::json& j, const RefMap& m) {
        V v{};
        detail::FieldCodec<V>::Load(v, j, m);
        (static_cast<T&>(c).*set)(v);
    };
    info_.fields.push_back(std::move(f));
    return *this;
}

} // namespace engine
