/*
 * Compares ComponentCast with dynamic_cast on components that carry extra interfaces before, after
 * or virtually beside their Component base. Each object is reached through a plain Component
 * pointer, so the cast has to work out from the object's real class where the interface lies, or
 * that there is none.
 */
#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

#include <functional>
#include <string>

using namespace engine;

namespace {

// Interfaces a component may add beside Component, in several places of its layout.
struct Speaks {
    virtual ~Speaks() = default;
    virtual std::string Say() const = 0;
    // Gives Speaks data of its own, so a base laid out after it sits further along than behind a
    // bare vtable pointer.
    int padding[3] = {};
};
struct Counts {
    virtual ~Counts() = default;
    virtual int Count() const = 0;
};

struct Plain : Component {};
struct SpeaksSecond : Component, Speaks {
    std::string Say() const override { return "second"; }
};
struct SpeaksFirst : Speaks, Component {
    std::string Say() const override { return "first"; }
};
struct Both : Counts, Component, Speaks {
    std::string Say() const override { return "both"; }
    int Count() const override { return 2; }
};
struct SpeaksVirtually : Component, virtual Speaks {
    std::string Say() const override { return "virtual"; }
};
// The virtual Speaks can lie at another offset here than in a plain SpeaksVirtually, so an answer
// remembered for the base class must not serve this one.
struct Derived : SpeaksVirtually, Counts {
    int Count() const override { return 7; }
};

// The trailing underscore matters: a class named ComponentCast in this namespace would hide the
// function template under test.
class ComponentCast_ : public EngineTest {};

// Each cast through the remembered answer gives the same object dynamic_cast does, for many
// objects of each class (not just the one that was asked first), in every layout.
TEST_F(ComponentCast_, EveryCastFindsTheSamePartAsDynamicCast) {
    struct Case {
        const char* name;
        std::function<Component*(GameObject*)> add;
    };
    const Case cases[] = {
        {"Plain", [](GameObject* go) -> Component* { return go->AddComponent<Plain>(); }},
        {"SpeaksSecond", [](GameObject* go) -> Component* { return go->AddComponent<SpeaksSecond>(); }},
        {"SpeaksFirst", [](GameObject* go) -> Component* { return go->AddComponent<SpeaksFirst>(); }},
        {"Both", [](GameObject* go) -> Component* { return go->AddComponent<Both>(); }},
        {"SpeaksVirtually", [](GameObject* go) -> Component* { return go->AddComponent<SpeaksVirtually>(); }},
        {"Derived", [](GameObject* go) -> Component* { return go->AddComponent<Derived>(); }},
    };
    // Three rounds over six classes make 18 objects; from the second round on, every class has
    // been asked about before.
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
            Component* made = c.add(GameObject::Create(c.name));
            EXPECT_EQ(ComponentCast<Speaks>(made), dynamic_cast<Speaks*>(made));
            EXPECT_EQ(ComponentCast<Counts>(made), dynamic_cast<Counts*>(made));
            EXPECT_EQ(ComponentCast<Component>(made), made);
            // Calling through the result goes further than comparing addresses: the virtual call
            // has to land in the right part of the object.
            if (Speaks* s = ComponentCast<Speaks>(made)) EXPECT_FALSE(s->Say().empty());
            if (Counts* n = ComponentCast<Counts>(made)) EXPECT_GT(n->Count(), 0);
            // The object's Transform is never one of them.
            EXPECT_EQ(ComponentCast<Speaks>(&made->transform()), nullptr);
        }
    }
}

} // namespace
