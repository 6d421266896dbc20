/*
 * Checks the two kinds of listener on a button's onClick: persistent calls, which name a component
 * and a method registered under a string, and run-time callbacks added from code. A template row
 * built from JSON is copied and clicked to see which of them the copy carries, and callbacks tied
 * to an owner are followed past the owner's destruction.
 */
#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIMethods.h"
#include "tests/engine/ui/UITestFixture.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// A screen component whose method UI files name as a listener.
struct Shop : Component {
    int opened = 0;
    int lastItem = -1;
    void Open() { ++opened; }
    void Buy(int item) { lastItem = item; }
};

class ButtonListeners_ : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The registrations have to come before a tree is built, because the JSON below names the
        // type as Test.Shop and the method as Buy.
        TypeRegistry::Get().Register<Shop>("Test.Shop");
        UIMethods::Register<Shop>("Open", &Shop::Open);
        UIMethods::Register<Shop>("Buy", &Shop::Buy);
    }
};

TEST_F(ButtonListeners_, ACopyKeepsEditorListenersAndDropsRunTimeOnes) {
    // A list with a template row whose button calls the row's own Shop.Buy(7) (an editor listener).
    nlohmann::json tree = {
        {"name", "List"},
        {"rectTransform", {{"sizeDelta", {400, 400}}}},
        {"children",
         {{{"name", "RowTemplate"},
           {"rectTransform", {{"sizeDelta", {300, 50}}}},
           {"components",
            {{{"type", "Test.Shop"}, {"id", 2}},
             {{"type", "Image"}},
             {{"type", "Button"},
              {"fields", {{"onClick", {{{"target", {{"ref", 2}}}, {"method", "Buy"}, {"argument", 7}}}}}}}}}}}}};
    // The call's ref of 2 points at the Shop with id 2 in the same row, which is what lets the
    // copy's call be redirected to its own Shop.
    GameObject* list = ObjectTree::Build(tree, nullptr, root(), "list.json");
    ASSERT_NE(list, nullptr);
    GameObject* row = &list->transform().Find("RowTemplate")->gameObject();
    auto* button = row->GetComponent<Button>();
    ASSERT_EQ(button->onClick.persistentCalls().size(), 1u);
    int runtimeCalls = 0;
    button->onClick.AddListener([&] { ++runtimeCalls; });

    GameObject* copy = Instantiate(row, &list->transform());
    // Switched off after the copy is made, so the copy stays active and clickable.
    row->SetActive(false);
    auto* copyButton = copy->GetComponent<Button>();
    EXPECT_EQ(copyButton->onClick.listenerCount(), 0u);
    ASSERT_EQ(copyButton->onClick.persistentCalls().size(), 1u);

    events->Click(copy);
    EXPECT_EQ(copy->GetComponent<Shop>()->lastItem, 7); // the copy's own Shop, not the template's
    EXPECT_EQ(row->GetComponent<Shop>()->lastItem, -1);
    EXPECT_EQ(runtimeCalls, 0);

    // RemoveAllListeners drops only run-time listeners.
    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
    EXPECT_EQ(button->onClick.persistentCalls().size(), 1u);
}

TEST_F(ButtonListeners_, ListenersWithAnOwnerEndWithIt) {
    Button* button = Widget<Button>("Button", root());
    GameObject* screen = GameObject::Create("Screen");
    auto* shop = screen->AddComponent<Shop>();
    button->onClick.AddListener(shop, [shop] { shop->Open(); });
    uint64_t id = button->onClick.AddListener([] {});
    button->Press();
    EXPECT_EQ(shop->opened, 1);
    EXPECT_EQ(button->onClick.listenerCount(), 2u);

    button->onClick.RemoveListener(id);
    // DestroyImmediate takes effect before the next line; with a deferred Destroy the shop would
    // still be there for the press.
    DestroyImmediate(screen);
    button->Press(); // must not reach the destroyed shop
    // One of the two listeners went by id, the other with its owner.
    EXPECT_EQ(button->onClick.listenerCount(), 0u);

    // A persistent call whose target is gone warns and does nothing else.
    button->onClick.AddPersistentCall(nullptr, "Open");
    LogCapture log;
    button->Press();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Open"));
}

} // namespace
