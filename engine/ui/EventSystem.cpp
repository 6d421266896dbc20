/*
 * Tracks one pointer per finger, mouse or injected id and turns its positions and press state into
 * UI events on the object a ray cast picks. Input read in Update and the directly driven calls
 * meet in Process, which refreshes the pointer's event data, casts, and runs the hover, press,
 * drag and release steps over that shared data. Handlers run inside these steps and may disable
 * the event system, so Process checks for that between steps. It casts against the canvases as
 * they stand, so they must be updated before it is called.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

namespace {
// Enabled event systems in the order they were enabled. As a function-local static, the list is
// built on first use, whatever order globals are initialised in.
std::vector<Ref<EventSystem>>& Enabled() {
    static std::vector<Ref<EventSystem>> list;
    return list;
}

GameObject* ParentOf(GameObject* go) {
    Transform* p = go ? go->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

bool IsUnder(GameObject* go, GameObject* ancestor) {
    for (GameObject* g = go; g; g = ParentOf(g))
        if (g == ancestor) return true;
    return false;
}
} // namespace

EventSystem* EventSystem::current() {
    auto& list = Enabled();
    std::erase_if(list, [](const Ref<EventSystem>& r) { return !r || !r->isActiveAndEnabled(); });
    return list.empty() ? nullptr : list.back().Get();
}

void EventSystem::OnEnable() {
    auto& list = Enabled();
    // Removing an earlier entry first keeps the system in the list once and moves it to the end,
    // where current() looks.
    std::erase_if(list, [this](const Ref<EventSystem>& r) { return !r || r.Get() == this; });
    list.push_back(Ref<EventSystem>(this));
}

void EventSystem::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<EventSystem>& r) { return !r || r.Get() == this; });
    // Pointers in flight end without events; handlers see fresh state when it comes back.
    pointers_.clear();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selected_.Get() == go) return;
    BaseEventData e;
    GameObject* old = selected_.Get();
    // Stored before the deselect event, so handlers already see the new selection. If one of them
    // selects something else, the check before the select event fails and go gets none.
    selected_ = Ref<GameObject>(go);
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(e); });
    if (go && selected_.Get() == go)
        ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(e); });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second->data.pointerEnter;
}

bool EventSystem::IsAnyPointerOverGameObject() const {
    for (const auto& [id, p] : pointers_)
        if (p->data.pointerEnter) return true;
    return false;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second->data;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& p) const {
    Canvas::ForceUpdateCanvases();
    return GraphicRaycaster::RaycastAll(p);
}

// Finds or creates the pointer. A new one starts at the given position, so its first delta is
// zero; touch counts only at creation and is ignored for a known id.
std::shared_ptr<EventSystem::Pointer> EventSystem::Get(int id, const Vector2& position, bool touch) {
    std::shared_ptr<Pointer>& p = pointers_[id];
    if (!p) {
        p = std::make_shared<Pointer>();
        p->data.pointerId = id;
        p->data.position = position;
        p->touch = touch;
    }
    return p;
}

void EventSystem::Process(std::shared_ptr<Pointer> pointer, const Vector2& position, bool down, bool up) {
    Pointer& p = *pointer; // `pointer` keeps it alive through the handlers below
    PointerEventData& d = p.data;
    d.Reset();
    // The delta needs the old position, so it is taken before the overwrite: from (10, 10) to (13,
    // 14) gives (3, 4).
    d.delta = position - d.position;
    d.position = position;
    std::vector<RaycastResult> hits = GraphicRaycaster::RaycastAll(position);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* current = d.pointerCurrentRaycast.gameObject.Get();

    if (down && !p.pressed) {
        p.pressed = true;
        Press(d, current);
    } else {
        EnterExit(d, current);
    }
    if (!isActiveAndEnabled()) return; // a handler switched the event system off
    if (p.pressed && !up) DragStep(d);
    // Down and up may come in one call, as for a tap within a frame: the press runs first, then
    // the release, with no drag step between. An up without a press sends nothing here.
    if (up && p.pressed && isActiveAndEnabled()) {
        p.pressed = false;
        Release(d, current);
        if (p.touch && isActiveAndEnabled()) EnterExit(d, nullptr);
    }
}

void EventSystem::Press(PointerEventData& d, GameObject* current) {
    d.eligibleForClick = true;
    d.delta = Vector2::zero;
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    DeselectIfSelectionChanged(current);
    if (d.pointerEnter.Get() != current) EnterExit(d, current);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        current, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    // An object that handles clicks but not down still becomes the pressed object, so it takes
    // part in click counting and the drag takeover.
    if (!pressed) pressed = click;

    double now = Time::unscaledTime();
    // Counts quick presses on one object, timed from the previous press: presses at 1.0, 1.2 and
    // 1.6 s count 1, 2 and 1, as the last gap of 0.4 s is too long.
    if (pressed && pressed == d.lastPress.Get() && now - d.clickTime < 0.3) ++d.clickCount;
    else d.clickCount = 1;
    d.clickTime = now;

    d.pointerPress = Ref<GameObject>(pressed);
    d.rawPointerPress = Ref<GameObject>(current);
    d.pointerClick = Ref<GameObject>(click);
    d.lastPress = Ref<GameObject>(pressed);
    d.pointerDrag = Ref<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(current));
    if (GameObject* drag = d.pointerDrag.Get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::DragStep(PointerEventData& d) {
    GameObject* drag = d.pointerDrag.Get();
    if (!drag) return;
    if (!d.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold_);
        // Measured from the press position, not the last step, and squared to avoid a square root.
        // With a threshold of 10, a move of (6, 8) gives 100 >= 100 and starts the drag, while (6,
        // 7) gives 85 and does not.
        bool far = (d.position - d.pressPosition).sqrMagnitude() >= threshold * threshold;
        if (!d.IsPointerMoving() || (d.useDragThreshold && !far)) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    // Another object took the drag: the press is over without a click.
    if (GameObject* press = d.pointerPress.Get(); press && press != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        // Clearing the press keeps this block from running again on later steps and keeps Release
        // from sending a second up.
        d.pointerPress.Reset();
        d.rawPointerPress.Reset();
    }
    // pointerDrag is read again because the handlers above may have cleared it or destroyed its
    // object.
    if (d.IsPointerMoving() && d.pointerDrag)
        ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(PointerEventData& d, GameObject* current) {
    if (GameObject* press = d.pointerPress.Get())
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // The click needs the same handler at press and release. Both are found by walking up, so
    // pressing a button's label and releasing on its icon still clicks the button, provided
    // neither child takes clicks itself.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    if (d.eligibleForClick && clickHandler && d.pointerClick.Get() == clickHandler)
        ExecuteEvents::Execute<IPointerClickHandler>(clickHandler,
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    d.eligibleForClick = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerClick.Reset();
    // End drag comes after up and click; dragging and pointerDrag are cleared only once its
    // handlers have run, so they can still read both.
    if (GameObject* drag = d.pointerDrag.Get(); drag && d.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    d.pointerDrag.Reset();
    if (d.pointerEnter.Get() != current) EnterExit(d, current);
}

// Moves the hover to newEnter, sending exits before enters; null means the pointer leaves the UI.
// The hovered list holds the objects that were entered and are still owed an exit.
void EventSystem::EnterExit(PointerEventData& d, GameObject* newEnter) {
    // Leaving the UI (or coming from nowhere): exit everything hovered, innermost first.
    if (!newEnter || !d.pointerEnter) {
        std::vector<Ref<GameObject>> hovered = std::move(d.hovered);
        d.hovered.clear();
        auto exit = [&](GameObject* go) {
            ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
        };
        for (GameObject* g = d.pointerEnter.Get(); g; g = ParentOf(g)) {
            auto it =
                std::find_if(hovered.begin(), hovered.end(), [g](const Ref<GameObject>& r) { return r.Get() == g; });
            if (it == hovered.end()) continue;
            hovered.erase(it);
            exit(g);
        }
        // What is left was entered but is no longer on the parent chain, for example after a move
        // to another parent or when the pointerEnter object was destroyed.
        for (const Ref<GameObject>& h : hovered)
            if (GameObject* go = h.Get()) exit(go);
        if (!newEnter) {
            d.pointerEnter.Reset();
            return;
        }
    }
    if (d.pointerEnter.Get() == newEnter && newEnter) return;
    // Objects that contain both the old and the new one stay entered.
    GameObject* common = nullptr;
    // Finds the nearest shared ancestor. With a label and an icon both children of A, moving from
    // one to the other gives A, so only the label exits and only the icon enters.
    for (GameObject* g = d.pointerEnter.Get(); g && !common; g = ParentOf(g))
        if (IsUnder(newEnter, g)) common = g;
    for (GameObject* g = d.pointerEnter.Get(); g && g != common; g = ParentOf(g)) {
        ExecuteEvents::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
        std::erase_if(d.hovered, [g](const Ref<GameObject>& r) { return !r || r.Get() == g; });
    }
    d.pointerEnter = Ref<GameObject>(newEnter);
    for (GameObject* g = newEnter; g && g != common; g = ParentOf(g)) {
        ExecuteEvents::Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
        d.hovered.push_back(Ref<GameObject>(g));
    }
}

// Clears the selection when a press lands outside it, but does not select the new object. A press
// inside the selected object finds the same handler and keeps it, unless a nearer object handles
// selection.
void EventSystem::DeselectIfSelectionChanged(GameObject* current) {
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
    if (selectHandler != selected_.Get()) SetSelectedGameObject(nullptr);
}

void EventSystem::PointerDown(int id, const Vector2& position) {
    Canvas::ForceUpdateCanvases();
    Process(Get(id, position, true), position, true, false);
}

void EventSystem::PointerMove(int id, const Vector2& position) {
    Canvas::ForceUpdateCanvases();
    Process(Get(id, position, true), position, false, false);
}

void EventSystem::PointerUp(int id, const Vector2& position) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    std::shared_ptr<Pointer> p = it->second;
    Canvas::ForceUpdateCanvases();
    Process(p, position, false, true);
    // Erased by id, since a handler may have emptied the map through OnDisable and made the
    // iterator invalid.
    if (p->touch) pointers_.erase(id);
}

void EventSystem::Scroll(const Vector2& position, const Vector2& delta) {
    Canvas::ForceUpdateCanvases();
    PointerEventData d;
    d.pointerId = kMousePointer;
    d.position = position;
    d.scrollDelta = delta;
    GameObject* hit = GraphicRaycaster::PickTop(position);
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(d); });
}

void EventSystem::InjectText(const std::string& text) {
    if (GameObject* go = selected_.Get())
        for (InputField* f : go->GetComponents<InputField>()) f->AppendText(text);
}

void EventSystem::InjectBackspace() {
    if (GameObject* go = selected_.Get())
        for (InputField* f : go->GetComponents<InputField>()) f->Backspace();
}

void EventSystem::InjectSubmit() {
    if (GameObject* go = selected_.Get())
        for (InputField* f : go->GetComponents<InputField>()) f->Submit();
}

bool EventSystem::Click(GameObject* go) {
    if (!go) return false;
    Canvas::ForceUpdateCanvases();
    auto* rt = dynamic_cast<RectTransform*>(&go->transform());
    if (!rt) return false;
    auto c = rt->GetWorldCorners();
    Vector2 centre((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    GameObject* hit = GraphicRaycaster::PickTop(centre);
    PointerDown(kInjectedPointer, centre);
    PointerUp(kInjectedPointer, centre);
    return hit && IsUnder(hit, go);
}

GameObject* EventSystem::ClickAt(const Vector2& position) {
    Canvas::ForceUpdateCanvases();
    // Held as a Ref so that the result is null when the click destroys the object.
    Ref<GameObject> hit(GraphicRaycaster::PickTop(position));
    PointerDown(kInjectedPointer, position);
    PointerUp(kInjectedPointer, position);
    return hit.Get();
}

void EventSystem::Drag(const Vector2& from, const Vector2& to, int frames, double frameSeconds) {
    frames = std::max(1, frames);
    // Handlers or the engine step may destroy this event system, so the Ref is checked before each
    // further move and before the release.
    Ref<EventSystem> self(this);
    PointerDown(kInjectedPointer, from);
    for (int i = 1; i <= frames && self; ++i) {
        // Counting from 1 makes the last move land on the target: 4 frames from x = 0 to 100 visit
        // 25, 50, 75 and 100.
        float t = static_cast<float>(i) / static_cast<float>(frames);
        PointerMove(kInjectedPointer, Vector2::LerpUnclamped(from, to, t));
        Engine::Step(frameSeconds);
    }
    if (self) PointerUp(kInjectedPointer, to);
}

void EventSystem::ReadInput() {
    const std::vector<Touch>& touches = Input::touches();
    bool anyTouch = !touches.empty();
    for (const Touch& t : touches) {
        bool down = t.phase == TouchPhase::Began;
        bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        Process(Get(t.fingerId, t.position, true), t.position, down, up);
        if (!isActiveAndEnabled()) return;
        if (up) pointers_.erase(t.fingerId);
    }
    // Fingers the input no longer reports are gone.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        int id = it->first;
        // The mouse and the injected pointer are not fingers, so they are exempt; otherwise Drag
        // would lose its press at the first engine step that reads input. Dropped fingers get no
        // up or exit events.
        bool known = id == kMousePointer || id == kInjectedPointer ||
                     std::any_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; });
        it = known ? std::next(it) : pointers_.erase(it);
    }
    if (!anyTouch && MouseToRead()) {
        Vector3 m = Input::mousePosition();
        Vector2 pos(m.x, m.y);
        Process(Get(kMousePointer, pos, false), pos, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
        if (!isActiveAndEnabled()) return;
        Vector2 scroll = Input::mouseScrollDelta();
        if (scroll.sqrMagnitude() > 0) Scroll(pos, scroll);
    }
}

// A tracked mouse goes on being read after the input stops reporting one, so a held button can
// still be released.
bool EventSystem::MouseToRead() const { return Input::mousePresent() || pointers_.count(kMousePointer) > 0; }

void EventSystem::Update() {
    if (!readsInput_) return;
    // The canvas update is for the ray casts; with no finger and no mouse (a headless run)
    // there is nothing to cast, and the render step updates the canvases anyway.
    if (!Input::touches().empty() || MouseToRead()) Canvas::ForceUpdateCanvases();
    ReadInput();
}

} // namespace engine
