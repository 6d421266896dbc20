/*
 * Checks the value widgets: toggles and their groups, sliders, dropdowns and input fields. Each
 * test builds its widget from parts under the fixture's canvas, adds a listener that records the
 * reported values, and then changes the widget through setters or through the event system.
 * Comparing the whole record shows missing events as well as surplus ones. Listeners are therefore
 * added before the changes that should count, and the setup before them goes unrecorded.
 */
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UITestFixture.h"

#include <vector>

using namespace engine;

namespace {

class Widgets_ : public UITest {
protected:
    Toggle* MakeToggle(const std::string& name, Vector2 pos, bool on) {
        Toggle* t = Widget<Toggle>(name, root(), {40, 40}, pos);
        t->gameObject().AddComponent<Image>();
        // Sets the starting state silently, so that building a toggle never counts as a change by
        // itself.
        t->SetIsOnWithoutNotify(on);
        return t;
    }
};

TEST_F(Widgets_, TogglesReportOnlyRealChanges) {
    Toggle* t = MakeToggle("T", {0, 0}, false);
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    t->set_isOn(false);
    t->set_isOn(true);
    t->set_isOn(true);
    t->SetIsOnWithoutNotify(false);
    events->Click(&t->gameObject());
    // The first true comes from set_isOn(true). The silent reset to false leaves no entry, and the
    // click then turns the toggle on again for the second.
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_TRUE(t->isOn());
}

TEST_F(Widgets_, AToggleGroupKeepsOneOn) {
    auto* group = Node("Group", root())->gameObject().AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle("A", {-100, 0}, true);
    Toggle* b = MakeToggle("B", {0, 0}, false);
    Toggle* c = MakeToggle("C", {100, 0}, false);
    std::vector<std::string> seen;
    for (Toggle* t : {a, b, c}) {
        // The toggle joins its group before the listener is added, so anything raised by joining
        // stays out of the record.
        t->set_group(group);
        t->onValueChanged.AddListener(
            [&seen, t](bool on) { seen.push_back(t->gameObject().name() + (on ? "+" : "-")); });
    }

    events->Click(&b->gameObject());
    // The order matters: the old toggle reports off before the new one reports on.
    EXPECT_EQ(seen, (std::vector<std::string>{"A-", "B+"}));
    // The one that is on can't be switched off by a click: nothing changes, nothing is raised.
    seen.clear();
    events->Click(&b->gameObject());
    EXPECT_TRUE(b->isOn());
    EXPECT_TRUE(seen.empty());

    group->set_allowSwitchOff(true);
    events->Click(&b->gameObject());
    EXPECT_EQ(seen, (std::vector<std::string>{"B-"}));
    EXPECT_FALSE(group->AnyTogglesOn());

    // Without allowSwitchOff, a group with none on switches its first toggle on when it starts.
    group->set_allowSwitchOff(false);
    auto* fresh = Node("Fresh", root())->gameObject().AddComponent<ToggleGroup>();
    Toggle* d = MakeToggle("D", {0, 100}, false);
    Toggle* e = MakeToggle("E", {0, 200}, false);
    // Both join before the frame runs, because the group picks its first toggle when it starts.
    // Both are off until then, so D being on afterwards is the group's doing.
    d->set_group(fresh);
    e->set_group(fresh);
    Frames(1);
    EXPECT_TRUE(d->isOn());
    EXPECT_FALSE(e->isOn());
}

TEST_F(Widgets_, SlidersClampRoundAndReportOnlyRealChanges) {
    Slider* s = Widget<Slider>("Slider", root(), {200, 20});
    s->gameObject().AddComponent<Image>();
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->set_value(0.25f);
    // The same value again raises nothing, which is why 0.25 is expected once.
    s->set_value(0.25f);
    s->set_value(7);  // clamped to 1
    s->set_value(9);  // still 1: no event
    s->set_value(-3); // 0
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1, 0}));

    seen.clear();
    // The value is 0 at this point and fits the new range, so neither setter raises an event. Then
    // 3.4 rounds to 3, and 2.6 rounds to the same 3.
    s->set_maxValue(10);
    s->set_wholeNumbers(true);
    s->set_value(3.4f);
    s->set_value(2.6f); // rounds to 3 again
    EXPECT_EQ(seen, (std::vector<float>{3}));

    // Pressing and dragging along it sets the value from the pointer.
    RectTransform* fillArea = Node("Fill Area", &s->transform(), {200, 20});
    RectTransform* fill = Node("Fill", fillArea, {0, 0});
    s->set_fillRect(fill);
    // The pointer ends at (450 - 300) / 200 = 0.75 of the width, which is 7.5 on the range 0 to 10
    // and rounds to 8. The fill follows the rounded value, so its anchor is at 0.8 and not 0.75.
    events->Drag({310, 300}, {450, 300}, 3); // from 10% to 80% across the 200-wide slider at x 300..500
    EXPECT_EQ(s->value(), 8);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.8f);
    EXPECT_EQ(seen.back(), 8);
}

TEST_F(Widgets_, DropdownsShowTheChoiceAndPickFromTheirList) {
    Dropdown* d = Widget<Dropdown>("LanguageDropdown", root(), {200, 40});
    d->gameObject().AddComponent<Image>();
    Text* caption = Widget<Text>("Label", &d->transform(), {200, 40});
    d->set_captionText(caption);
    // The template: a list below the dropdown with one toggle item holding a label.
    RectTransform* tmpl = Node("Template", &d->transform(), {200, 120}, {0, -80});
    tmpl->gameObject().AddComponent<Image>();
    RectTransform* content = Node("Content", tmpl, {200, 120});
    auto* layout = content->gameObject().AddComponent<Image>();
    // The content's image lies behind the items and should not take pointer hits.
    layout->set_raycastTarget(false);
    Toggle* item = Widget<Toggle>("Item", content, {200, 40}, {0, 40});
    item->gameObject().AddComponent<Image>();
    Widget<Text>("Item Label", &item->transform(), {200, 40});
    // The template is a pattern to copy and stays hidden; the list that opens is a separate
    // object, reached through list().
    tmpl->gameObject().SetActive(false);
    d->set_templateRect(tmpl);

    d->AddOptions({"简体中文", "English", "繁体中文"});
    std::vector<int> seen;
    d->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
    EXPECT_EQ(caption->text(), "简体中文");
    d->set_value(1);
    d->set_value(1);
    d->set_value(5); // clamped to the last option
    // Option 1 is reported once although it is set twice, and 5 is cut to 2, the last index of
    // three options.
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(caption->text(), "繁体中文");

    // Open the list and pick the first item (the rows are laid over each other here; pick by object).
    events->Click(&d->gameObject());
    ASSERT_TRUE(d->isExpanded());
    Transform* rows = d->list()->transform().Find("Content");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->childCount(), 4); // the hidden item and three rows
    // Child 0 is the hidden item, so the row of option i is child i + 1.
    GameObject* first = &rows->GetChild(1)->gameObject();
    EXPECT_EQ(first->GetComponentInChildren<Text>()->text(), "简体中文");
    // Flips the toggle whatever its state is, so that it does change; setting a fixed value could
    // be a no-op and pick nothing.
    first->GetComponent<Toggle>()->set_isOn(!first->GetComponent<Toggle>()->isOn());
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(seen.back(), 0);
    EXPECT_FALSE(d->isExpanded());
}

TEST_F(Widgets_, InputFieldsLimitFilterAndEndEditing) {
    InputField* f = Widget<InputField>("InputField", root(), {200, 40});
    f->gameObject().AddComponent<Image>();
    Text* label = Widget<Text>("Text", &f->transform(), {200, 40});
    Text* hint = Widget<Text>("Placeholder", &f->transform(), {200, 40});
    f->set_textComponent(label);
    f->set_placeholder(hint);
    f->set_characterLimit(5);
    std::vector<std::string> changed, ended;
    f->onValueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
    f->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    EXPECT_TRUE(hint->enabled());

    f->set_text("车手<b>名字"); // limited to 5 characters, shown literally
    // The limit counts characters, not bytes: two Chinese characters and the three of "<b>" make
    // five.
    EXPECT_EQ(f->text(), "车手<b>");
    EXPECT_EQ(label->visibleText(), "车手<b>");
    EXPECT_FALSE(hint->enabled());

    // Typing goes in only while focused.
    f->set_text("");
    events->InjectText("ab");
    // The field is not focused yet, so the text is dropped, and no change is recorded for it
    // below.
    EXPECT_EQ(f->text(), "");
    events->Click(&f->gameObject());
    EXPECT_TRUE(f->isFocused());
    events->InjectText("abcdefg");
    EXPECT_EQ(f->text(), "abcde");
    f->Backspace();
    // Clicking elsewhere ends editing.
    events->ClickAt({10, 10});
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"abcd"}));
    // The seven typed characters arrive as one change, already cut to five, and Backspace is a
    // change of its own.
    EXPECT_EQ(changed, (std::vector<std::string>{"车手<b>", "", "abcde", "abcd"}));

    f->set_contentType(InputField::ContentType::IntegerNumber);
    f->set_text("-12a3-4");
    // The letter and the second minus are dropped. The limit of 5 still holds and the result has
    // exactly five characters, so rejected characters don't use it up: cutting first would have
    // left "-123".
    EXPECT_EQ(f->text(), "-1234");
}

} // namespace
