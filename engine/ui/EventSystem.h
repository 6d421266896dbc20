#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEventData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Turns pointers into UI events. Each frame (in its Update) it reads the fingers and, when no
// finger is down and the input has a mouse, the mouse (button 0) from engine::Input; code and
// tests may also drive
// pointers directly (PointerDown/Move/Up, Scroll, and the Click/Drag helpers), which act at
// once.
//
// For each pointer it ray casts the UI (GraphicRaycaster: top-most in draw order, canvas groups,
// masks, inactive objects) and sends enter/exit as the picked object changes, down, up, click,
// and, once the pointer has moved pixelDragThreshold pixels, begin drag, drag and end drag.
// Each event goes to the nearest object (the picked one or up its parents) that handles it,
// and there to every handler component on it. A drag taken by another object than the press
// (a scroll view under a button) cancels the press: no click follows.
//
// One event system is current (the last enabled); the selected object (the pressed
// selectable, the focused input field) is kept here.
class EventSystem : public Component {
public:
    static constexpr int kMousePointer = -1;
    static constexpr int kInjectedPointer = -100; // the helpers' pointer

    static EventSystem* current();

    int pixelDragThreshold() const { return pixelDragThreshold_; }
    void set_pixelDragThreshold(int px) { pixelDragThreshold_ = px; }
    // Reads engine::Input each frame (on by default).
    bool readsInput() const { return readsInput_; }
    void set_readsInput(bool on) { readsInput_ = on; }

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    // Sends deselect to the old selection and select to the new one.
    void SetSelectedGameObject(GameObject* go);

    // True while the pointer (the mouse by default, or a finger id) is over a UI ray cast target.
    bool IsPointerOverGameObject(int pointerId = kMousePointer) const;
    bool IsAnyPointerOverGameObject() const;
    // The tracked state of a pointer; nullptr when it is unknown (a finger that lifted).
    const PointerEventData* pointer(int pointerId) const;

    // Ray casts the UI as it is now (canvases are updated first).
    std::vector<RaycastResult> RaycastAll(const Vector2& screenPosition) const;

    // --- Pointers driven directly; each acts at once ---
    void PointerDown(int pointerId, const Vector2& position);
    void PointerMove(int pointerId, const Vector2& position);
    void PointerUp(int pointerId, const Vector2& position);
    void Scroll(const Vector2& position, const Vector2& delta);
    // Types into the selected input field; Backspace deletes its last character, Submit ends
    // its edit (the keyboard's Backspace and Return).
    void InjectText(const std::string& text);
    void InjectBackspace();
    void InjectSubmit();

    // --- Test helpers on the injected pointer ---
    // Presses and releases at the centre of the object's rect. True when the press landed on the
    // object or inside it (something on top takes the click otherwise).
    bool Click(GameObject* go);
    // Presses and releases at a point; returns the object the ray cast picked.
    GameObject* ClickAt(const Vector2& position);
    // Presses at `from`, moves to `to` in `frames` equal steps with one engine frame
    // (Engine::Step(frameSeconds)) after each, and releases at `to`.
    void Drag(const Vector2& from, const Vector2& to, int frames, double frameSeconds = 1.0 / 60);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend void RegisterUITypes();
    struct Pointer {
        PointerEventData data;
        bool pressed = false;
        bool touch = false; // leaves (exit events) when released
    };
    // Pointers are shared so that a step keeps its own alive when a handler disables or
    // destroys this event system (a restart from a button does): OnDisable empties the map.
    std::shared_ptr<Pointer> Get(int pointerId, const Vector2& position, bool touch);
    void Process(std::shared_ptr<Pointer> p, const Vector2& position, bool down, bool up);
    void Press(PointerEventData& data, GameObject* current);
    void Release(PointerEventData& data, GameObject* current);
    void DragStep(PointerEventData& data);
    void EnterExit(PointerEventData& data, GameObject* newEnter);
    void DeselectIfSelectionChanged(GameObject* current);
    void ReadInput();
    // A mouse to read: the input has one, or its pointer is still tracked.
    bool MouseToRead() const;

    int pixelDragThreshold_ = 10;
    bool readsInput_ = true;
    Ref<GameObject> selected_;
    std::map<int, std::shared_ptr<Pointer>> pointers_;
};

} // namespace engine
