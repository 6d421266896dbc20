/*
 * Turns injected events into readings that hold for one frame. The Inject calls only fill queues
 * and pending fields; BeginFrame then applies one change per switch, copies the pending mouse and
 * tilt values, steps the axes and finally the touches, and the getters just return the result. The
 * order counts: axes read the keys applied moments before, and tap timing relies on the clock
 * advanced first. Key and touch events that have to wait their turn stay queued for the next
 * frame.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// A touch counts as a tap when it is this short and stays this close to where it began;
// a tap this soon and this close after the previous one raises the tap count.
constexpr float kTapSeconds = 0.3f;
constexpr float kTapPixels = 25.0f;

float Sign(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

// Looks up without inserting, so the getters stay const and a name never injected gives null,
// which they read as not held. The maps compare with std::less<>, so a string_view needs no
// temporary string.
template <class Map, class Key>
const auto* FindSwitch(const Map& map, const Key& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

InputState::InputState() { DefineDefaultAxes(); }

// Assigning a fresh object also drops queued events, injected axis values, the tap clock and the
// multi-touch setting, which goes back to on.
void InputState::Reset() { *this = InputState(); }

void InputState::DefineDefaultAxes() {
    DefineAxis("Horizontal",
               {.positiveKey = "right", .negativeKey = "left", .altPositiveKey = "d", .altNegativeKey = "a"});
    DefineAxis("Vertical", {.positiveKey = "up", .negativeKey = "down", .altPositiveKey = "w", .altNegativeKey = "s"});
}

void InputState::BeginFrame(float unscaledDeltaTime) {
    // A negative frame time counts as 0, so the tap clock cannot run backward.
    const float deltaTime = std::max(0.0f, unscaledDeltaTime);
    time_ += deltaTime;

    for (auto& entry : keys_) Apply(entry.second);
    for (auto& entry : buttons_) Apply(entry.second);
    for (auto& entry : mouseButtons_) Apply(entry.second);

    mousePosition_ = pendingMousePosition_;
    mousePresent_ = pendingMousePresent_;
    scrollDelta_ = pendingScroll_;
    // Scroll is a per-frame amount and starts again from zero; position and tilt keep their last
    // value until a new one arrives.
    pendingScroll_ = Vector2::zero;
    acceleration_ = pendingAcceleration_;

    // After the keys, so axes follow this frame's keys.
    for (auto& entry : axes_) UpdateAxis(entry.second, deltaTime);
    UpdateTouches(deltaTime);
}

// --- Keys, buttons, mouse buttons ---

void InputState::Queue(Switch& s, bool down) {
    // The queue alternates down/up starting from a change of `held`; a repeat is no change.
    const bool last = s.pending.empty() ? s.held : s.pending.back();
    // From released, the events down, down, up queue only down and up, which take two frames to
    // play out.
    if (down != last) s.pending.push_back(down);
}

void InputState::Apply(Switch& s) {
    s.down = false;
    s.up = false;
    if (s.pending.empty()) return;
    // One change per frame; the rest wait, so a quick tap is seen as Down, then Up.
    s.held = s.pending.front();
    s.pending.pop_front();
    s.down = s.held;
    s.up = !s.held;
}

void InputState::InjectKey(std::string_view name, bool down) { Queue(keys_[std::string(name)], down); }
void InputState::InjectButton(std::string_view name, bool down) { Queue(buttons_[std::string(name)], down); }
void InputState::InjectMouseButton(int button, bool down) {
    pendingMousePresent_ = true;
    Queue(mouseButtons_[button], down);
}

bool InputState::GetKey(std::string_view name) const {
    const auto* s = FindSwitch(keys_, name);
    return s && s->held;
}
bool InputState::GetKeyDown(std::string_view name) const {
    const auto* s = FindSwitch(keys_, name);
    return s && s->down;
}
bool InputState::GetKeyUp(std::string_view name) const {
    const auto* s = FindSwitch(keys_, name);
    return s && s->up;
}
bool InputState::GetButton(std::string_view name) const {
    const auto* s = FindSwitch(buttons_, name);
    return s && s->held;
}
bool InputState::GetButtonDown(std::string_view name) const {
    const auto* s = FindSwitch(buttons_, name);
    return s && s->down;
}
bool InputState::GetButtonUp(std::string_view name) const {
    const auto* s = FindSwitch(buttons_, name);
    return s && s->up;
}
bool InputState::GetMouseButton(int button) const {
    const auto* s = FindSwitch(mouseButtons_, button);
    return s && s->held;
}
bool InputState::GetMouseButtonDown(int button) const {
    const auto* s = FindSwitch(mouseButtons_, button);
    return s && s->down;
}
bool InputState::GetMouseButtonUp(int button) const {
    const auto* s = FindSwitch(mouseButtons_, button);
    return s && s->up;
}

// --- Mouse position, scroll, tilt ---

void InputState::InjectMousePosition(Vector2 position) {
    pendingMousePresent_ = true;
    pendingMousePosition_ = position;
}
void InputState::InjectScroll(Vector2 delta) {
    pendingMousePresent_ = true;
    pendingScroll_ = pendingScroll_ + delta;
}
void InputState::SetAcceleration(Vector3 acceleration) { pendingAcceleration_ = acceleration; }

// --- Axes ---

void InputState::DefineAxis(std::string_view name, AxisDefinition definition) {
    // A whole new Axis is assigned, so value, raw and any injected override are dropped along with
    // the old keys.
    axes_[std::string(name)] = Axis{std::move(definition)};
}

void InputState::SetAxisRaw(std::string_view name, float value) {
    // An axis created here has empty key names, so once the override is cleared its raw value is
    // 0.
    axes_[std::string(name)].injected = Mathf::Clamp(value, -1.0f, 1.0f);
}

void InputState::ClearAxisRaw(std::string_view name) {
    auto it = axes_.find(name);
    if (it != axes_.end()) it->second.injected.reset();
}

float InputState::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second.value;
}

float InputState::GetAxisRaw(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second.raw;
}

bool InputState::KeyOrButtonHeld(const std::string& name) const {
    return !name.empty() && (GetKey(name) || GetButton(name));
}

// Two held keys for the same direction still give 1, since each side is reduced to a bool before
// the subtraction.
float InputState::KeyRaw(const AxisDefinition& d) const {
    const bool positive = KeyOrButtonHeld(d.positiveKey) || KeyOrButtonHeld(d.altPositiveKey);
    const bool negative = KeyOrButtonHeld(d.negativeKey) || KeyOrButtonHeld(d.altNegativeKey);
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

void InputState::UpdateAxis(Axis& axis, float deltaTime) {
    const AxisDefinition& d = axis.definition;
    axis.raw = axis.injected ? *axis.injected : KeyRaw(d);
    if (axis.raw == 0.0f) {
        // Example with the default gravity 3 and a frame of 0.1 s: 1 falls to 0.7, 0.4, 0.1, then
        // stops at 0 without overshooting.
        axis.value = Mathf::MoveTowards(axis.value, 0.0f, d.gravity * deltaTime);
        return;
    }
    // Steering from full left to right should not first crawl back through the centre.
    if (d.snap && Sign(axis.raw) == -Sign(axis.value)) axis.value = 0.0f;
    // With value 0.8, raw -1, sensitivity 3 and a 0.1 s frame, snap gives 0 and then -0.3; without
    // it the value would be 0.5.
    axis.value = Mathf::MoveTowards(axis.value, axis.raw, d.sensitivity * deltaTime);
}

// --- Touches ---

void InputState::InjectTouch(int fingerId, Vector2 position, bool down) {
    pendingTouches_.push_back(TouchEvent{fingerId, position, down});
}

const Touch& InputState::GetTouch(int index) const {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("Input::GetTouch: no touch at index " + std::to_string(index));
    return touches_[static_cast<size_t>(index)];
}

Touch* InputState::FindTouch(int fingerId) {
    auto it = std::ranges::find(touches_, fingerId, &Touch::fingerId);
    return it == touches_.end() ? nullptr : &*it;
}

void InputState::UpdateTouches(float deltaTime) {
    // A touch that ended last frame is gone now.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // New touches are appended, so indexes below carried keep matching lastPositions while the
    // events are handled.
    const size_t carried = touches_.size();
    std::vector<Vector2> lastPositions;
    for (Touch& t : touches_) {
        lastPositions.push_back(t.position);
        t.phase = TouchPhase::Stationary; // Moved is decided below, from the position
    }

    // Like keys, a finger gets one begin or end per frame; its later events wait.
    std::vector<TouchEvent> later;
    std::vector<int> waiting;
    auto wait = [&](const TouchEvent& e) {
        waiting.push_back(e.fingerId);
        later.push_back(e);
    };
    for (const TouchEvent& e : pendingTouches_) {
        // Once one event of a finger waits, its later ones must wait too, or a move or new landing
        // would overtake the lift before it.
        if (std::ranges::find(waiting, e.fingerId) != waiting.end()) {
            later.push_back(e);
            continue;
        }
        Touch* touch = FindTouch(e.fingerId);
        if (!touch) {
            if (e.down) BeginTouch(e); // a lift of a finger we do not know is dropped
        } else if (touch->phase == TouchPhase::Ended) {
            if (e.down) wait(e); // the same finger lands again: a new touch next frame
        } else if (e.down) {
            touch->position = e.position;
        } else if (touch->phase == TouchPhase::Began) {
            wait(e); // lifted in the frame it began: show Began first
        } else {
            EndTouch(*touch, e.position);
        }
    }
    pendingTouches_ = std::move(later);

    // Touches begun this frame are skipped and keep their zero delta. An ended touch gets its last
    // delta but stays Ended, and one that moved away and back within the frame counts as
    // Stationary.
    for (size_t i = 0; i < carried; ++i) {
        Touch& t = touches_[i];
        t.deltaPosition = t.position - lastPositions[i];
        t.deltaTime = deltaTime;
        if (t.phase == TouchPhase::Stationary && !(t.position == lastPositions[i])) t.phase = TouchPhase::Moved;
    }
}

void InputState::BeginTouch(const TouchEvent& e) {
    if (!multiTouchEnabled_ && !touches_.empty()) return;
    Touch touch;
    touch.fingerId = e.fingerId;
    touch.position = e.position;
    touch.deltaPosition = Vector2::zero;
    touch.deltaTime = 0.0f;
    touch.phase = TouchPhase::Began;
    // lastTap_->time is the lift of the previous tap: after a lift at 1.0 s, a landing nearby at
    // 1.2 s gets count 2, one at 1.5 s gets 1.
    const bool repeatsTap = lastTap_ && time_ - lastTap_->time <= kTapSeconds &&
                            Vector2::Distance(e.position, lastTap_->position) <= kTapPixels;
    touch.tapCount = repeatsTap ? lastTap_->count + 1 : 1;
    touches_.push_back(touch);
    touchStarts_[e.fingerId] = TouchStart{time_, e.position};
}

void InputState::EndTouch(Touch& touch, Vector2 position) {
    touch.position = position;
    touch.phase = TouchPhase::Ended;
    // Copied before the erase, since the tap test below still needs it.
    const TouchStart start = touchStarts_[touch.fingerId];
    touchStarts_.erase(touch.fingerId);
    const bool wasTap = time_ - start.time <= kTapSeconds && Vector2::Distance(position, start.position) <= kTapPixels;
    // The tap keeps its count for the next landing to build on; a hold or drag breaks the chain,
    // so the next touch starts at 1.
    if (wasTap) lastTap_ = Tap{time_, position, touch.tapCount};
    else lastTap_.reset();
}

} // namespace engine
