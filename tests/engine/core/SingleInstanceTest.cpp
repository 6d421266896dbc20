#include "engine/core/SingleInstance.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

class Manager : public engine::Component {
public:
    static engine::SingleInstance<Manager> Instance;
    void Awake() override { Instance = this; }
};
engine::SingleInstance<Manager> Manager::Instance;

using SingleInstance_ = EngineTest;

// The published instance reads as none once it is destroyed (at the end of the frame for a
// deferred destroy, at once for an immediate one), and a newer instance replaces an older one.
TEST_F(SingleInstance_, ReadsAsNoneOnceDestroyedAndFollowsTheNewestInstance) {
    EXPECT_FALSE(Manager::Instance);
    Manager* first = engine::GameObject::Create("A")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance.Get(), first);

    Manager* second = engine::GameObject::Create("B")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance.Get(), second);

    engine::Destroy(&second->gameObject());
    engine::Engine::Step(0.02);
    EXPECT_FALSE(Manager::Instance);
    EXPECT_TRUE(Manager::Instance == nullptr);

    // Destroying an older instance leaves a newer one alone.
    Manager* third = engine::GameObject::Create("C")->AddComponent<Manager>();
    engine::DestroyImmediate(&first->gameObject());
    EXPECT_EQ(Manager::Instance.Get(), third);
}

} // namespace
