/*
 * Checks that UI component types load from JSON, save back and report a bad enum name. EveryType
 * makes a tree description with one child per widget or layout, and ObjectTree::Build turns it
 * into live objects. The test spot-checks fields that need converting, such as enums and
 * references, then saves the tree, builds a copy from the save and compares the two saves. A
 * captured log shows whether loading reported errors, so the deliberate failure has to come last.
 */
#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UITestFixture.h"

#include <nlohmann/json.hpp>

using namespace engine;
using nlohmann::json;

namespace {

class UITypes_ : public UITest {};

// One object per UI type with some of its fields set, as a UI file would have them.
json EveryType() {
    // Wraps a list of components in a named object with a 100 by 30 rect, so that the entries
    // below state just what differs.
    auto node = [](const std::string& name, json components) {
        return json{
            {"name", name}, {"rectTransform", {{"sizeDelta", {100, 30}}}}, {"components", std::move(components)}};
    };
    // In nlohmann's brace syntax a list whose entries are all pairs starting with a string becomes
    // an object, and other lists become arrays; json::array forces an array. Keep this in mind
    // when editing the braces. The ids 10, 11 and 12 are targets for "ref" fields: the Button
    // refers to the Image, the Dropdown to the Text and the Toggle to the ToggleGroup. The
    // Dropdown's options mix a plain string with an object holding a text, so both forms are
    // loaded.
    json kids = json::array({
        node("Image", {{{"type", "Image"},
                        {"id", 10},
                        {"fields",
                         {{"color", {1, 0, 0, 1}},
                          {"sprite", "UI/Dot"},
                          {"type", "Filled"},
                          {"fillMethod", "Vertical"},
                          {"fillAmount", 0.5}}}}}),
        node("RawImage",
             {{{"type", "RawImage"}, {"fields", {{"uvRect", {{"x", 0}, {"y", 0}, {"width", 0.5}, {"height", 1}}}}}}}),
        node("Text", {{{"type", "Text"},
                       {"id", 11},
                       {"fields",
                        {{"text", "Hi"},
                         {"fontSize", 30},
                         {"alignment", "MiddleCenter"},
                         {"fontStyle", "Bold"},
                         {"horizontalOverflow", "Overflow"}}}}}),
        node("Button", {{{"type", "Image"}},
                        {{"type", "Button"},
                         {"fields",
                          {{"targetGraphic", {{"ref", 10}}},
                           {"transition", "None"},
                           {"colors", {{"pressedColor", {0.5, 0.5, 0.5, 1}}}}}}}}),
        node("Group", {{{"type", "ToggleGroup"}, {"id", 12}, {"fields", {{"allowSwitchOff", true}}}}}),
        node("Toggle", {{{"type", "Toggle"}, {"fields", {{"isOn", false}, {"group", {{"ref", 12}}}}}}}),
        node("Slider", {{{"type", "Slider"},
                         {"fields",
                          {{"minValue", 1},
                           {"maxValue", 5},
                           {"wholeNumbers", true},
                           {"value", 3},
                           {"direction", "BottomToTop"}}}}}),
        node("Dropdown",
             {{{"type", "Dropdown"},
               {"fields", {{"options", {"A", {{"text", "B"}}}}, {"value", 1}, {"captionText", {{"ref", 11}}}}}}}),
        node("InputField", {{{"type", "InputField"},
                             {"fields", {{"text", "abc"}, {"characterLimit", 8}, {"contentType", "Alphanumeric"}}}}}),
        node("Scroll", {{{"type", "ScrollRect"},
                         {"fields", {{"movementType", "Clamped"}, {"horizontal", false}, {"decelerationRate", 0.2}}}},
                        {{"type", "RectMask2D"}}}),
        node("Mask", {{{"type", "Image"}}, {{"type", "Mask"}, {"fields", {{"showMaskGraphic", false}}}}}),
        node("Row", {{{"type", "HorizontalLayoutGroup"},
                      {"fields", {{"spacing", 4}, {"padding", {1, 2, 3, 4}}, {"childAlignment", "LowerRight"}}}},
                     {{"type", "ContentSizeFitter"}, {"fields", {{"horizontalFit", "PreferredSize"}}}}}),
        node("Column", {{{"type", "VerticalLayoutGroup"}, {"fields", {{"childForceExpandHeight", false}}}},
                        {{"type", "LayoutElement"}, {"fields", {{"preferredHeight", 40}, {"ignoreLayout", true}}}}}),
        node("Grid", {{{"type", "GridLayoutGroup"},
                       {"fields",
                        {{"cellSize", {20, 20}},
                         {"constraint", "FixedRowCount"},
                         {"constraintCount", 3},
                         {"startCorner", "LowerLeft"}}}}}),
        node("Group2", {{{"type", "CanvasGroup"}, {"fields", {{"alpha", 0.5}, {"interactable", false}}}}}),
        node("Gestures", {{{"type", "TouchGestureRecognizer"}, {"fields", {{"swipeThreshold", 12}}}}}),
    });
    // The root's anchors span its whole parent and sizeDelta adds nothing, so it takes the
    // parent's size. The canvas, its scaler and the event system share this one object.
    return {{"name", "UI"},
            {"rectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
            {"components",
             {{{"type", "Canvas"}, {"fields", {{"sortingOrder", 3}}}},
              {{"type", "CanvasScaler"},
               {"fields", {{"uiScaleMode", "ScaleWithScreenSize"}, {"referenceResolution", {1280, 720}}}}},
              {{"type", "EventSystem"}, {"fields", {{"pixelDragThreshold", 5}}}}}},
            {"children", std::move(kids)}};
}

TEST_F(UITypes_, EveryTypeBuildsFromAFileAndCopiesExactly) {
    // Has to exist before the build, so that errors logged while loading are captured.
    LogCapture log;
    GameObject* ui = ObjectTree::Build(EveryType(), nullptr, nullptr, "every.json");
    ASSERT_NE(ui, nullptr);
    // Checked before the bad description further down is built, since that one logs an error on
    // purpose.
    EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << "a type or field did not load";

    Transform& t = ui->transform();
    auto* image = t.Find("Image")->gameObject().GetComponent<Image>();
    EXPECT_EQ(image->type(), Image::Type::Filled);
    EXPECT_EQ(image->fillMethod(), Image::FillMethod::Vertical);
    EXPECT_EQ(t.Find("Text")->gameObject().GetComponent<Text>()->alignment(), TextAnchor::MiddleCenter);
    auto* toggle = t.Find("Toggle")->gameObject().GetComponent<Toggle>();
    // The reference by id 12 has to resolve to the very component built on the sibling object, not
    // to an equal one.
    EXPECT_EQ(toggle->group(), t.Find("Group")->gameObject().GetComponent<ToggleGroup>());
    auto* slider = t.Find("Slider")->gameObject().GetComponent<Slider>();
    // 3 lies within the loaded range of 1 to 5 and is whole, so neither clamping nor rounding
    // changes it.
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(slider->direction(), Slider::Direction::BottomToTop);
    auto* dropdown = t.Find("Dropdown")->gameObject().GetComponent<Dropdown>();
    // Both forms of option, the string and the object, have to count.
    EXPECT_EQ(dropdown->options().size(), 2u);
    // The file gave this text as "Hi". The dropdown took it over through its caption reference and
    // wrote the chosen option there.
    EXPECT_EQ(t.Find("Text")->gameObject().GetComponent<Text>()->text(), "B"); // the caption shows option 1
    EXPECT_EQ(t.Find("Grid")->gameObject().GetComponent<GridLayoutGroup>()->startCorner(),
              GridLayoutGroup::Corner::LowerLeft);

    // What is written out builds into a tree that writes out the same.
    json saved = ObjectTree::Save(*ui);
    GameObject* copy = ObjectTree::Build(saved, nullptr, nullptr, "copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ObjectTree::Save(*copy), saved);
    // Child 0 is the Image object and its component 0 is the Image itself. The enum is saved by
    // name, not by number, so reordering the enum would not change the meaning of saved files.
    EXPECT_EQ(saved["children"][0]["components"][0]["fields"]["type"], "Filled");

    // Names that no enum has are reported.
    json bad = {{"name", "Bad"},
                {"rectTransform", json::object()},
                {"components", {{{"type", "Image"}, {"fields", {{"type", "Sideways"}}}}}}};
    // The result is ignored, because what matters here is the log. The message has to name the
    // type and the field, so that a wrong value can be found in a large file.
    ObjectTree::Build(bad, nullptr, nullptr, "bad.json");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Image.type"));
}

} // namespace
