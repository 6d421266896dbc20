/*
 * Makes the UI components loadable from JSON: it first defines how enums, padding, colour blocks
 * and dropdown options are written and read, then registers the components by name with keys bound
 * to their members. The conversions are found by argument-dependent lookup when a field of that
 * type is bound. Members held by a shared base class are bound by small generic lambdas that the
 * derived components' registrations pass through. The last steps name the methods event listeners
 * may call and give touch gestures their picker.
 */
#include "engine/ui/UITypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/input/TouchGestures.h"
#include "engine/json/JsonEnum.h"
#include "engine/json/MathJson.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

using nlohmann::json;

using ImageType = Image::Type;
using FontStyle = Text::FontStyle;
using HorizontalWrapMode = Text::HorizontalWrapMode;
using VerticalWrapMode = Text::VerticalWrapMode;
using SelectableTransition = Selectable::Transition;
using SliderDirection = Slider::Direction;
using ContentType = InputField::ContentType;
using MovementType = ScrollRect::MovementType;
using GridCorner = GridLayoutGroup::Corner;
using GridAxis = GridLayoutGroup::Axis;
using GridConstraint = GridLayoutGroup::Constraint;
using FitMode = ContentSizeFitter::FitMode;
using ScaleMode = CanvasScaler::ScaleMode;
using ScreenMatchMode = CanvasScaler::ScreenMatchMode;

// Each pair ties a constant to the name UI files use, so respelling a name breaks files written
// with the old one. By default the JSON library converts an enum as its integer value, so a new
// enum field needs a list here to be stored by name, and a new constant needs its own pair.
ENGINE_JSON_ENUM(TextAnchor, {{TextAnchor::UpperLeft, "UpperLeft"},
                              {TextAnchor::UpperCenter, "UpperCenter"},
                              {TextAnchor::UpperRight, "UpperRight"},
                              {TextAnchor::MiddleLeft, "MiddleLeft"},
                              {TextAnchor::MiddleCenter, "MiddleCenter"},
                              {TextAnchor::MiddleRight, "MiddleRight"},
                              {TextAnchor::LowerLeft, "LowerLeft"},
                              {TextAnchor::LowerCenter, "LowerCenter"},
                              {TextAnchor::LowerRight, "LowerRight"}})
ENGINE_JSON_ENUM(ImageType, {{ImageType::Simple, "Simple"},
                             {ImageType::Sliced, "Sliced"},
                             {ImageType::Tiled, "Tiled"},
                             {ImageType::Filled, "Filled"}})
ENGINE_JSON_ENUM(UIFillMethod, {{UIFillMethod::Horizontal, "Horizontal"},
                                {UIFillMethod::Vertical, "Vertical"},
                                {UIFillMethod::Radial90, "Radial90"},
                                {UIFillMethod::Radial180, "Radial180"},
                                {UIFillMethod::Radial360, "Radial360"}})
ENGINE_JSON_ENUM(FontStyle, {{FontStyle::Normal, "Normal"},
                             {FontStyle::Bold, "Bold"},
                             {FontStyle::Italic, "Italic"},
                             {FontStyle::BoldAndItalic, "BoldAndItalic"}})
ENGINE_JSON_ENUM(HorizontalWrapMode, {{HorizontalWrapMode::Wrap, "Wrap"}, {HorizontalWrapMode::Overflow, "Overflow"}})
ENGINE_JSON_ENUM(VerticalWrapMode, {{VerticalWrapMode::Truncate, "Truncate"}, {VerticalWrapMode::Overflow, "Overflow"}})
ENGINE_JSON_ENUM(SelectableTransition,
                 {{SelectableTransition::None, "None"}, {SelectableTransition::ColorTint, "ColorTint"}})
ENGINE_JSON_ENUM(SliderDirection, {{SliderDirection::LeftToRight, "LeftToRight"},
                                   {SliderDirection::RightToLeft, "RightToLeft"},
                                   {SliderDirection::BottomToTop, "BottomToTop"},
                                   {SliderDirection::TopToBottom, "TopToBottom"}})
ENGINE_JSON_ENUM(ContentType, {{ContentType::Standard, "Standard"},
                               {ContentType::IntegerNumber, "IntegerNumber"},
                               {ContentType::DecimalNumber, "DecimalNumber"},
                               {ContentType::Alphanumeric, "Alphanumeric"},
                               {ContentType::Name, "Name"},
                               {ContentType::EmailAddress, "EmailAddress"},
                               {ContentType::Password, "Password"},
                               {ContentType::Pin, "Pin"}})
ENGINE_JSON_ENUM(MovementType, {{MovementType::Unrestricted, "Unrestricted"},
                                {MovementType::Elastic, "Elastic"},
                                {MovementType::Clamped, "Clamped"}})
ENGINE_JSON_ENUM(GridCorner, {{GridCorner::UpperLeft, "UpperLeft"},
                              {GridCorner::UpperRight, "UpperRight"},
                              {GridCorner::LowerLeft, "LowerLeft"},
                              {GridCorner::LowerRight, "LowerRight"}})
ENGINE_JSON_ENUM(GridAxis, {{GridAxis::Horizontal, "Horizontal"}, {GridAxis::Vertical, "Vertical"}})
ENGINE_JSON_ENUM(GridConstraint, {{GridConstraint::Flexible, "Flexible"},
                                  {GridConstraint::FixedColumnCount, "FixedColumnCount"},
                                  {GridConstraint::FixedRowCount, "FixedRowCount"}})
ENGINE_JSON_ENUM(FitMode, {{FitMode::Unconstrained, "Unconstrained"},
                           {FitMode::MinSize, "MinSize"},
                           {FitMode::PreferredSize, "PreferredSize"}})
ENGINE_JSON_ENUM(ScaleMode, {{ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                             {ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}})
ENGINE_JSON_ENUM(ScreenMatchMode, {{ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                                   {ScreenMatchMode::Expand, "Expand"},
                                   {ScreenMatchMode::Shrink, "Shrink"}})

#undef ENGINE_JSON_ENUM

// Padding: {"left": 4, "right": 4, "top": 2, "bottom": 2} or [left, right, top, bottom].
inline void to_json(json& j, const RectOffset& p) {
    j = {{"left", p.left}, {"right", p.right}, {"top", p.top}, {"bottom", p.bottom}};
}
inline void from_json(const json& j, RectOffset& p) {
    // The array does not run clockwise: [4, 6, 2, 3] gives left 4, right 6, top 2 and bottom 3.
    if (j.is_array()) {
        // Checked before indexing, since operator[] on a const JSON array does not report an index
        // past the end; a list of three stops here instead.
        if (j.size() != 4) throw std::runtime_error("padding: expected [left, right, top, bottom]");
        p = {j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>()};
        return;
    }
    // A side that is left out becomes 0 rather than keeping what p held, so {"left": 4} ends as 4,
    // 0, 0, 0. A value that is neither array nor object, such as a bare number, makes value()
    // throw.
    p.left = j.value("left", 0);
    p.right = j.value("right", 0);
    p.top = j.value("top", 0);
    p.bottom = j.value("bottom", 0);
}

inline void to_json(json& j, const ColorBlock& c) {
    j = {{"normalColor", c.normalColor},     {"highlightedColor", c.highlightedColor},
         {"pressedColor", c.pressedColor},   {"selectedColor", c.selectedColor},
         {"disabledColor", c.disabledColor}, {"colorMultiplier", c.colorMultiplier},
         {"fadeDuration", c.fadeDuration}};
}
inline void from_json(const json& j, ColorBlock& c) {
    // A fresh block supplies the defaults for missing keys, and they replace whatever c held:
    // {"fadeDuration": 0.2} sets the fade and puts the colours and the multiplier back to those of
    // a new ColorBlock. A member added to the struct has to be handled in both conversions, or it
    // is lost on a round trip.
    ColorBlock d;
    c.normalColor = j.value("normalColor", d.normalColor);
    c.highlightedColor = j.value("highlightedColor", d.highlightedColor);
    c.pressedColor = j.value("pressedColor", d.pressedColor);
    c.selectedColor = j.value("selectedColor", d.selectedColor);
    c.disabledColor = j.value("disabledColor", d.disabledColor);
    c.colorMultiplier = j.value("colorMultiplier", d.colorMultiplier);
    c.fadeDuration = j.value("fadeDuration", d.fadeDuration);
}

// An option: {"text": "English", "image": "Icons/En"} or just "English".
inline void to_json(json& j, const DropdownOption& o) {
    j = {{"text", o.text}};
    // Left out when empty; reading fills a missing image with an empty string, so the option comes
    // back the same.
    if (!o.image.empty()) j["image"] = o.image;
}
inline void from_json(const json& j, DropdownOption& o) {
    if (j.is_string()) {
        // Assigns the whole option, so an image that o had before is cleared: "English" gives that
        // text and no image.
        o = {j.get<std::string>(), {}};
        return;
    }
    o.text = j.value("text", std::string());
    o.image = j.value("image", std::string());
}

// The string given to Register is the component's name in UI files, and the first argument of each
// chained call is a key there. Both belong to the file format, so renaming a C++ class or member
// must leave them as they are. Field binds a data member directly, while Property goes through a
// getter and a setter.
void RegisterUITypes() {
    TypeRegistry& r = TypeRegistry::Get();

    // Bound through accessors, so a value from a file takes the same setter path as one set in
    // code; the other components here bind their members directly.
    r.Register<RectTransform>("RectTransform")
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition);

    r.Register<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder_)
        .Field("overrideSorting", &Canvas::overrideSorting_);
    r.Register<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode_)
        .Field("scaleFactor", &CanvasScaler::scaleFactor_)
        .Field("referenceResolution", &CanvasScaler::referenceResolution_)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode_)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight_);
    // Alphas multiply down the tree: a group at 0.5 inside another at 0.5 draws its graphics at
    // 0.25. With ignoreParentGroups on, the walk starts again from this group's own values, giving
    // 0.5, and blocksRaycasts is likewise taken alone instead of being combined with the groups
    // above.
    r.Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha_)
        .Field("interactable", &CanvasGroup::interactable_)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);

    // Binds what the drawable components inherit from Graphic, then hands the binder back so the
    // caller can chain its own fields. The value type is spelled out because the pointer is to a
    // base-class member: it converts to a pointer to a member of the derived class, but template
    // deduction does not make that conversion. The template keyword is needed because the binder's
    // type depends on the generic parameter.
    auto graphic = [](auto binder) {
        binder.template Field<Color>("color", &Graphic::color_)
            .template Field<bool>("raycastTarget", &Graphic::raycastTarget_);
        return binder;
    };
    graphic(r.Register<Image>("Image"))
        .Field("sprite", &Image::sprite_)
        .Field("type", &Image::type_)
        .Field("fillMethod", &Image::fillMethod_)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("fillOrigin", &Image::fillOrigin_)
        .Field("fillClockwise", &Image::fillClockwise_)
        .Field("preserveAspect", &Image::preserveAspect_);
    graphic(r.Register<RawImage>("RawImage")).Field("texture", &RawImage::texture_).Field("uvRect", &RawImage::uvRect_);
    graphic(r.Register<Text>("Text"))
        .Field("text", &Text::text_)
        .Field("font", &Text::font_)
        .Field("fontSize", &Text::fontSize_)
        .Field("fontStyle", &Text::fontStyle_)
        .Field("alignment", &Text::alignment_)
        .Field("supportRichText", &Text::supportRichText_)
        .Field("lineSpacing", &Text::lineSpacing_)
        .Field("horizontalOverflow", &Text::horizontalOverflow_)
        .Field("verticalOverflow", &Text::verticalOverflow_)
        .Field("onLinkClicked", &Text::onLinkClicked);

    // The same scheme for what Selectable holds. The colors key uses the conversion above, so a
    // partial block takes defaults for the rest, and targetGraphic is a reference to another
    // component, not a nested object.
    auto selectable = [](auto binder) {
        binder.template Field<bool>("interactable", &Selectable::interactable_)
            .template Field<Selectable::Transition>("transition", &Selectable::transition_)
            .template Field<ColorBlock>("colors", &Selectable::colors_)
            .template Field<Ref<Graphic>>("targetGraphic", &Selectable::targetGraphic_);
        return binder;
    };
    selectable(r.Register<Button>("Button")).Field("onClick", &Button::onClick);
    selectable(r.Register<Toggle>("Toggle"))
        .Field("isOn", &Toggle::isOn_)
        .Field("group", &Toggle::group_)
        .Field("graphic", &Toggle::graphic_)
        .Field("onValueChanged", &Toggle::onValueChanged);
    r.Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff_);
    selectable(r.Register<Slider>("Slider"))
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_)
        .Field("direction", &Slider::direction_)
        .Field("fillRect", &Slider::fillRect_)
        .Field("handleRect", &Slider::handleRect_)
        .Field("onValueChanged", &Slider::onValueChanged);
    // An options list may mix both forms of an option: ["English", {"text": "Deutsch", "image":
    // "Icons/De"}] gives two entries, the first without an image.
    selectable(r.Register<Dropdown>("Dropdown"))
        .Field("options", &Dropdown::options_)
        .Field("value", &Dropdown::value_)
        .Field("captionText", &Dropdown::captionText_)
        .Field("template", &Dropdown::template_)
        .Field("onValueChanged", &Dropdown::onValueChanged);
    selectable(r.Register<InputField>("InputField"))
        .Field("text", &InputField::text_)
        .Field("characterLimit", &InputField::characterLimit_)
        .Field("contentType", &InputField::contentType_)
        .Field("readOnly", &InputField::readOnly_)
        .Field("textComponent", &InputField::textComponent_)
        .Field("placeholder", &InputField::placeholder_)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit);
    r.Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content_)
        .Field("viewport", &ScrollRect::viewport_)
        .Field("horizontal", &ScrollRect::horizontal_)
        .Field("vertical", &ScrollRect::vertical_)
        .Field("movementType", &ScrollRect::movementType_)
        .Field("elasticity", &ScrollRect::elasticity_)
        .Field("inertia", &ScrollRect::inertia_)
        .Field("decelerationRate", &ScrollRect::decelerationRate_)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity_)
        .Field("onValueChanged", &ScrollRect::onValueChanged);
    // With this off, the object's own graphics are marked as mask shape only, while the clip on
    // its children stays: the walk tests whether the mask is enabled, not this flag, when it
    // narrows the clip rect.
    r.Register<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic_);
    // Has no keys of its own, but has to be registered for files to create one; being active and
    // enabled is enough for it to clip.
    r.Register<RectMask2D>("RectMask2D");

    r.Register<LayoutElement>("LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayout_)
        .Field("minWidth", &LayoutElement::minWidth_)
        .Field("minHeight", &LayoutElement::minHeight_)
        .Field("preferredWidth", &LayoutElement::preferredWidth_)
        .Field("preferredHeight", &LayoutElement::preferredHeight_)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth_)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight_)
        .Field("layoutPriority", &LayoutElement::layoutPriority_);
    // Row and column groups have the same keys, drawn from two base classes: padding and
    // childAlignment from LayoutGroup, the rest from G. Explicit types are needed for the same
    // reason as in the lambdas above.
    auto line = [](auto binder) {
        using G = HorizontalOrVerticalLayoutGroup;
        binder.template Field<RectOffset>("padding", &LayoutGroup::padding_)
            .template Field<TextAnchor>("childAlignment", &LayoutGroup::childAlignment_)
            .template Field<float>("spacing", &G::spacing_)
            .template Field<bool>("childControlWidth", &G::childControlWidth_)
            .template Field<bool>("childControlHeight", &G::childControlHeight_)
            .template Field<bool>("childForceExpandWidth", &G::childForceExpandWidth_)
            .template Field<bool>("childForceExpandHeight", &G::childForceExpandHeight_);
        return binder;
    };
    // The returned binder is dropped, as neither class adds fields here. The direction is not a
    // key: it is fixed by the constructor, which passes true to the base for a column.
    line(r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup"));
    line(r.Register<VerticalLayoutGroup>("VerticalLayoutGroup"));
    // Does not go through the lambda above because the grid binds a spacing_ of its own and has
    // none of the child control keys.
    r.Register<GridLayoutGroup>("GridLayoutGroup")
        .Field<RectOffset>("padding", &LayoutGroup::padding_)
        .Field<TextAnchor>("childAlignment", &LayoutGroup::childAlignment_)
        .Field("startCorner", &GridLayoutGroup::startCorner_)
        .Field("startAxis", &GridLayoutGroup::startAxis_)
        .Field("cellSize", &GridLayoutGroup::cellSize_)
        .Field("spacing", &GridLayoutGroup::spacing_)
        .Field("constraint", &GridLayoutGroup::constraint_)
        .Field("constraintCount", &GridLayoutGroup::constraintCount_);
    r.Register<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit_)
        .Field("verticalFit", &ContentSizeFitter::verticalFit_);

    r.Register<EventSystem>("EventSystem")
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold_)
        .Field("readsInput", &EventSystem::readsInput_);
    r.Register<TouchGestureRecognizer>("TouchGestureRecognizer")
        .Field("swipeThreshold", &TouchGestureRecognizer::swipeThreshold_)
        .Field("tapTime", &TouchGestureRecognizer::tapTime_);

    // Methods that editor listeners can name.
    UIMethods::Register<Button>("Press", &Button::Press);
    // The argument type is deduced from the method's parameter, and a JSON value that does not
    // convert to it throws inside the call. To fit these overloads a method must return void, be
    // non-const and take at most one parameter. The name is tied to the component type, so another
    // type needs its own registration.
    UIMethods::Register<Toggle>("set_isOn", &Toggle::set_isOn);
    UIMethods::Register<Slider>("set_value", &Slider::set_value);
    UIMethods::Register<Dropdown>("Show", &Dropdown::Show);
    UIMethods::Register<Dropdown>("Hide", &Dropdown::Hide);
    UIMethods::Register<InputField>("ActivateInputField", &InputField::ActivateInputField);
    UIMethods::Register<ScrollRect>("StopMovement", &ScrollRect::StopMovement);

    // Gives gesture recognition a callback for finding the UI element at a point. The lambda
    // captures nothing, so it stays valid after this function returns, and a second call passes an
    // equivalent picker.
    TouchGestures::SetPicker([](const Vector2& p) { return GraphicRaycaster::PickTop(p); });
}

} // namespace engine
