/*
 * Checks how objects are found by name and how overlays come into being on first use. The search
 * test builds a small tree of its own and needs no UI root. The overlay test sets up the real root
 * and has ExpectMadeOnceOn ask for each overlay twice.
 */
#include "GameUITest.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/SceneManager.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/CommonDialogUI.h"
#include "game/ui/LoadingUI.h"
#include "game/ui/MessageUIManager.h"

using namespace DevAroridi;
using engine::GameObject;

namespace {

std::vector<std::string> ActiveScreens(const UIManager& ui) {
    std::vector<std::string> names;
    for (const auto& screen : ui.AllUIs)
        if (screen && screen->activeSelf()) names.push_back(screen->name());
    return names;
}

TEST_F(GameUITest, FindUIByNamePrefersDirectChildrenThenSearchesDepthFirstIncludingInactive) {
    // root: A (A1 (X#deep)), B (X#direct), C (inactive, Hidden)
    GameObject* root = GameObject::CreateUI("Root");
    auto child = [](const char* name, GameObject* parent) {
        GameObject* go = GameObject::CreateUI(name);
        go->transform().SetParent(&parent->transform(), false);
        return go;
    };
    GameObject* a = child("A", root);
    GameObject* a1 = child("A1", a);
    GameObject* deepX = child("X", a1);
    GameObject* b = child("B", root);
    // This X is nearer to the root than the one under A1 but comes later in child order, so a
    // breadth-first search would return it and fail the check below.
    GameObject* directX = child("X", b);
    GameObject* c = child("C", root);
    GameObject* hidden = child("Hidden", c);
    c->SetActive(false);

    EXPECT_EQ(UIManager::FindUIByName("Root", root), root);
    EXPECT_EQ(UIManager::FindUIByName("B", root), b);
    // Below the direct children the search is depth first in child order: A/A1/X before B/X.
    EXPECT_EQ(UIManager::FindUIByName("X", root), deepX);
    EXPECT_EQ(UIManager::FindUIByName("X", b), directX);
    EXPECT_EQ(UIManager::FindUIByName("Hidden", root), hidden);
    // The case of the letters counts, and an unknown name or a null parent gives null. RequireUI
    // throws instead, for callers that can't go on without the object.
    EXPECT_EQ(UIManager::FindUIByName("x", root), nullptr);
    EXPECT_EQ(UIManager::FindUIByName("Nothing", root), nullptr);
    EXPECT_EQ(UIManager::FindUIByName("X", nullptr), nullptr);
    EXPECT_THROW(UIManager::RequireUI("Nothing", root), std::runtime_error);
}

// A failed ASSERT leaves only this helper, so the caller still goes on to the next overlay;
// childName in the messages tells which one failed.
template <class T>
void ExpectMadeOnceOn(const std::string& childName) {
    T* first = T::GetInstance();
    ASSERT_NE(first, nullptr) << childName;
    EXPECT_EQ(T::GetInstance(), first) << childName;
    EXPECT_EQ(&first->gameObject(), UIManager::FindUIByName(childName, UIManager::GetUIRoot()));
    // Catches a GetInstance that returns the first component but adds another one on each call.
    EXPECT_EQ(first->gameObject().template GetComponents<T>().size(), 1u) << childName;
}

TEST_F(GameUITest, LazyOverlaysAreMadeOnceOnTheirNamedChildOnFirstUse) {
    SetUpUI();
    // Both must still be null after the setup, or the calls below would not prove that first use
    // makes them. CommonDialogUI is not checked here, as SetUpUI already allows for its instance
    // to exist.
    EXPECT_EQ(MessageUIManager::Instance, nullptr);
    EXPECT_EQ(ActionConfirmUI::Instance, nullptr);
    ExpectMadeOnceOn<CommonDialogUI>("CommonDialogUI");
    ExpectMadeOnceOn<MessageUIManager>("MessageUIManager");
    ExpectMadeOnceOn<ActionConfirmUI>("ActionConfirmUI");
}

} // namespace
