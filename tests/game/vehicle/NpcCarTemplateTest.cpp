#include "game/data/ConfigFileManager.h"
#include "game/frame/ResourcesManager.h"
#include "tests/game/vehicle/CarTestGround.h"

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace DevAroridi;

namespace {

class NpcCarTemplateTest : public CarTestGround {
protected:
    void TearDown() override {
        ResourcesManager::PrepareNPCCarTemplate = prepare_;
        CarTestGround::TearDown();
    }

    static engine::GameObject* Template(const std::string& name) {
        return ResourcesManager::Instance->npcCarGameObjectTemplates.at(name).Get();
    }
    // A copy as engine::Instantiate makes it, activated as the traffic's copies are.
    static engine::GameObject* Instantiated(const std::string& name) {
        engine::GameObject* copy = engine::Instantiate(Template(name));
        copy->SetActive(true);
        return copy;
    }
    // Everything a copy is made of: names, tags, layers, active states, poses, components in
    // order with their fields, references inside the tree (numbered in tree order).
    static std::string Contents(const engine::GameObject* go) { return engine::ObjectTree::Save(*go).dump(); }
    static std::vector<bool> ActiveInHierarchy(engine::GameObject* go) {
        std::vector<bool> out;
        for (engine::GameObject* o : go->SelfAndDescendants(true)) out.push_back(o->activeInHierarchy());
        return out;
    }

    std::function<void(engine::GameObject*)> prepare_ = ResourcesManager::PrepareNPCCarTemplate;
};

// Traffic cars are built from a tree saved once per template: every copy, the first and the
// later ones, is what engine::Instantiate makes of the template.
TEST_F(NpcCarTemplateTest, EveryTrafficModelsCopiesAreWhatInstantiateMakes) {
    const auto& models = ConfigFileManager::Instance().GetNPCCarConfigs();
    ASSERT_FALSE(models.empty());
    ResourcesManager::Instance->PreCreateAllNPCCarTemplates();
    for (const NPCCarData& model : models) {
        const std::string& name = model.NPCCarModelName;
        SCOPED_TRACE(name);
        engine::GameObject* reference = Instantiated(name);
        for (int copy = 0; copy < 3; ++copy) {
            SCOPED_TRACE(copy);
            engine::GameObject* car = ResourcesManager::Instance->CreateNPCCar(name);
            ASSERT_NE(car, nullptr);
            EXPECT_NE(car, reference);
            EXPECT_EQ(car->name(), Template(name)->name() + "(Clone)");
            EXPECT_EQ(car->scene(), reference->scene());
            EXPECT_EQ(Contents(car), Contents(reference));
            EXPECT_EQ(ActiveInHierarchy(car), ActiveInHierarchy(reference));
        }
    }
}

// A template made again after the old one was destroyed is saved again: the copies follow it.
TEST_F(NpcCarTemplateTest, ATemplateMadeAgainIsCopiedAsItIsNow) {
    const std::string name = ConfigFileManager::Instance().GetNPCCarConfigs().at(0).NPCCarModelName;
    ResourcesManager::Instance->CreateNPCCar(name); // the first template's tree is kept
    struct Case {
        const char* what;
        std::function<void(engine::GameObject*)> change;
    };
    const Case cases[] = {
        {"its layer", [](engine::GameObject* t) { t->set_layer(3); }},
        {"a child more", [](engine::GameObject* t) {
             engine::GameObject::Create("Extra")->transform().SetParent(&t->transform(), false);
         }},
        {"as loaded (its batched mesh is a new one)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::DestroyImmediate(Template(name));
        ResourcesManager::PrepareNPCCarTemplate = [&](engine::GameObject* t) {
            if (prepare_) prepare_(t);
            if (c.change) c.change(t);
        };
        engine::GameObject* car = ResourcesManager::Instance->CreateNPCCar(name);
        EXPECT_EQ(Contents(car), Contents(Instantiated(name)));
    }
}

} // namespace
