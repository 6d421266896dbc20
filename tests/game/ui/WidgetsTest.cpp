/*
 * Tests the exclusive tab buttons, the list slots and the background. Buttons and slots keep their
 * groups and their selection in static state, so the fixture clears it around each test; otherwise
 * one test would see the widgets of another. Row builds the plain button that both kinds of widget
 * are added to, in two known colours that the later checks compare against. The background test
 * uses the BGUI of the real UI root and steps frames for its fade.
 */
#include "GameUITest.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/BGUI.h"
#include "game/ui/MutexButton.h"
#include "game/ui/UISlot.h"

using namespace DevAroridi;
using engine::Color;
using engine::GameObject;

namespace {

// Two tab rows of different classes: each class is its own group.
class TabButton : public MutexButton {
public:
    int chosen = 0;
    void Init() {
        BaseInit();
        // The listener calls the virtual OnClick, so a click through the event system and a call
        // of SelectFirstButton both end in the override below and raise `chosen`.
        GetComponent<engine::Button>()->onClick.AddListener(this, [this] { OnClick(); });
    }
    void OnClick() override {
        // The base call does the selecting; without it only the counter would move and the group
        // would keep its old selection.
        MutexButton::OnClick();
        ++chosen;
    }
};
// Adds nothing but its type. Groups are keyed by class name, so these buttons form the
// "ColourButton" group although they inherit from TabButton.
class ColourButton : public TabButton {};

const Color kImage{0.1f, 0.6f, 0.9f, 1};
const Color kLabel{1, 0.8f, 0, 1};

class Widgets : public GameUITest {
protected:
    void SetUp() override {
        GameUITest::SetUp();
        SetUpUI();
        // Clearing after SetUpUI also drops anything the real UI root has registered, so the tests
        // start with only their own widgets.
        MutexButton::ClearCache();
        UISlot::ClearState();
    }
    void TearDown() override {
        // The static state lets go of its widgets before the base class takes the engine down.
        MutexButton::ClearCache();
        UISlot::ClearState();
        GameUITest::TearDown();
    }

    // A button with an image and a "Text" label at `x` on the front end's root.
    static GameObject* Row(const char* name, float x) {
        GameObject* go = GameObject::CreateUI(name);
        // The cast relies on CreateUI giving its objects a RectTransform.
        auto& rect = static_cast<engine::RectTransform&>(go->transform());
        rect.SetParent(&UI("StartGameUI")->transform(), false);
        rect.set_sizeDelta({100, 50});
        rect.set_anchoredPosition({x, 0});
        go->AddComponent<engine::Image>()->set_color(kImage);
        go->AddComponent<engine::Button>();
        GameObject* label = GameObject::CreateUI("Text");
        label->transform().SetParent(&go->transform(), false);
        auto* text = label->AddComponent<engine::Text>();
        text->set_color(kLabel);
        // The label lies over the button, so as a raycast target it could catch the click meant
        // for the button.
        text->set_raycastTarget(false);
        return go;
    }
    template <class T>
    static T* Tab(const char* name, float x) {
        T* tab = Row(name, x)->AddComponent<T>();
        tab->Init();
        return tab;
    }
    // A selected button wears the colours Row gave it, while an unselected one is grey with a
    // white label. Both checks therefore hold only for buttons made by Row.
    static bool Selected(const MutexButton& b) {
        return b.backGroud->color() == kImage && b.buttonText->color() == kLabel;
    }
    static bool Unselected(const MutexButton& b) {
        return b.backGroud->color() == Color(0.3f, 0.3f, 0.3f, 1) && b.buttonText->color() == Color::white;
    }
};

TEST_F(Widgets, ExclusiveButtonsSelectOnePerGroupAndLeaveTheirGroupWhenDestroyed) {
    // Click goes through the event system, so the parent screen has to be active for the buttons
    // to be hit.
    UI("StartGameUI")->SetActive(true);
    TabButton* t0 = Tab<TabButton>("T0", -500);
    TabButton* t1 = Tab<TabButton>("T1", -300);
    TabButton* t2 = Tab<TabButton>("T2", -100);
    ColourButton* c0 = Tab<ColourButton>("C0", 100);
    ColourButton* c1 = Tab<ColourButton>("C1", 300);
    EXPECT_EQ(MutexButton::typeMutexButtonsMap["TabButton"].size(), 3u);
    EXPECT_EQ(MutexButton::typeMutexButtonsMap["ColourButton"].size(), 2u);

    MutexButton::SelectFirstButton<ColourButton>(0);
    EXPECT_TRUE(Selected(*c0));
    EXPECT_TRUE(Unselected(*c1));
    EXPECT_EQ(c0->chosen, 1);

    ASSERT_TRUE(Click(&t1->gameObject()));
    EXPECT_TRUE(Selected(*t1));
    EXPECT_TRUE(Unselected(*t0));
    EXPECT_TRUE(Unselected(*t2));
    EXPECT_EQ(t1->chosen, 1);
    EXPECT_TRUE(Selected(*c0)) << "another class's group is left alone";

    // Destroyed at once and not at the end of the frame, so the group has to be one shorter on the
    // very next line.
    engine::DestroyImmediate(&t0->gameObject());
    ASSERT_EQ(MutexButton::typeMutexButtonsMap["TabButton"].size(), 2u);
    MutexButton::SelectFirstButton<TabButton>(0); // now T1, the first that is still there
    EXPECT_TRUE(Selected(*t1));
    EXPECT_TRUE(Unselected(*t2));
    MutexButton::SelectFirstButton<TabButton>(5); // no such member: nothing happens
    // One click and one SelectFirstButton(0) make 2; the call with index 5 added nothing.
    EXPECT_EQ(t1->chosen, 2);
}

class TestSlot : public UISlot {
public:
    bool used = false;
    bool locked = false;
    bool IsUsed() override { return used; }
    bool IsLocked() override { return locked; }
};

TEST_F(Widgets, SlotsShareOneSelectionAndOneSlotInUseAcrossLists) {
    UI("StartGameUI")->SetActive(true);
    auto makeSlot = [](const char* name, float x, bool used, bool locked) {
        GameObject* go = Row(name, x);
        for (const char* child : {"usedMark", "locked", "UseButton"}) {
            GameObject* c = GameObject::CreateUI(child);
            c->transform().SetParent(&go->transform(), false);
            if (std::string(child) == "UseButton") c->AddComponent<engine::Button>();
        }
        auto* slot = go->AddComponent<TestSlot>();
        // The flags come before InitSlot, which turns them into state: the used slot becomes
        // currentUsedSlot and shows its mark, and the locked one shows its lock image.
        slot->used = used;
        slot->locked = locked;
        slot->InitSlot();
        return slot;
    };
    TestSlot* inUse = makeSlot("ListA0", -300, true, false);
    TestSlot* free = makeSlot("ListA1", -100, false, false);
    TestSlot* locked = makeSlot("ListB0", 100, false, true);
    EXPECT_EQ(UISlot::currentUsedSlot.Get(), inUse);
    EXPECT_TRUE(inUse->usedMark->activeSelf());
    EXPECT_TRUE(locked->lockedImage->activeSelf());

    // A slot that is neither used nor locked gets the selection tint and offers its use button.
    free->OnClick();
    EXPECT_EQ(free->image->color(), Color(0.58f, 0.7f, 0.58f, 1));
    EXPECT_TRUE(free->useButton->activeSelf());
    locked->OnClick(); // another list: the last selection is deselected
    EXPECT_EQ(free->image->color(), kImage);
    EXPECT_FALSE(free->useButton->activeSelf());
    EXPECT_FALSE(locked->useButton->activeSelf()) << "a locked slot can't be put to use";
    inUse->OnClick();
    EXPECT_FALSE(inUse->useButton->activeSelf()) << "the slot in use offers no use button";

    // Taking a slot into use moves the shared currentUsedSlot, so the mark must leave the old slot
    // as it appears on the new one.
    free->OnUseThisSlot();
    EXPECT_EQ(UISlot::currentUsedSlot.Get(), free);
    EXPECT_FALSE(inUse->usedMark->activeSelf());
    EXPECT_TRUE(free->usedMark->activeSelf());
}

TEST_F(Widgets, BackgroundLevelsAndFadeOut) {
    BGUI* bg = BGUI::Instance;
    ASSERT_NE(bg, nullptr);
    // 1280×720 reference on a 4:3 screen: the height grows to keep the reference width.
    engine::Screen::SetSize(1024, 768);
    // Init runs again because the screen size has changed: the width stays 1280 and the height
    // becomes 1280 * 768 / 1024 = 960.
    bg->Init();
    EXPECT_EQ(bg->BG->rectTransform()->sizeDelta(), engine::Vector2(1280, 960));

    const std::pair<BGType, float> levels[] = {{BGType::LoadingScene, 0.4f},
                                               {BGType::ViewCar, 0.85f},
                                               {BGType::Black, 1.0f},
                                               {BGType::Gray, 0.705f},
                                               {BGType::SelectGame, 0.4f}};
    for (auto [type, alpha] : levels) {
        // Hidden first, so that each round proves that ShowBGAtOnce itself makes the object
        // active.
        bg->HideBGAtOnce();
        bg->ShowBGAtOnce(type);
        EXPECT_TRUE(bg->gameObject().activeSelf());
        EXPECT_EQ(bg->BG->color(), Color(0, 0, 0, alpha)) << static_cast<int>(type);
    }
    // The 0.4 expected here is left over from SelectGame, the last entry of the table, so
    // reordering the table would change it.
    bg->ShowBGAtOnce(static_cast<BGType>(6)); // no level: only shown, colour kept
    EXPECT_EQ(bg->BG->color(), Color(0, 0, 0, 0.4f));

    // The fade starts at 1 whatever the level was, and hides the background at the end.
    UIManager::Instance->StartCoroutine(bg->HideBGFade(0.5f));
    // No frame has run yet: StartCoroutine carries the routine to its first wait, and by then the
    // alpha is already 1.
    EXPECT_FLOAT_EQ(bg->BG->color().a, 1.0f);
    Frames(40);
    EXPECT_FALSE(bg->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(bg->BG->color().a, 0.0f);
}

} // namespace
