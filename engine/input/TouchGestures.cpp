/*
 * Turns the fingers in Input, or mouse button 0 when there are none, into gesture events. Each
 * Update reads the contacts, matches them by id to the entries in fingers_, raises the touch,
 * swipe and tap events per finger, and then compares the first two held fingers for a pinch. An
 * entry is made at Began, takes its last position and time after its events have fired, and goes
 * when the finger ends, so per-finger deltas run from the previous Update.
 */
#include "engine/input/TouchGestures.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

namespace {
TouchGestures::Picker& CurrentPicker() {
    static TouchGestures::Picker picker;
    return picker;
}
} // namespace

void TouchGestures::SetPicker(Picker picker) { CurrentPicker() = std::move(picker); }

GameObject* TouchGestures::Pick(const Vector2& p) { return CurrentPicker() ? CurrentPicker()(p) : nullptr; }

std::vector<TouchGestureRecognizer::Contact> TouchGestureRecognizer::ReadContacts() {
    std::vector<Contact> out;
    for (const Touch& t : Input::touches()) out.push_back({t.fingerId, t.position, t.phase});
    if (!out.empty()) {
        mouseDown_ = false;
        return out;
    }
    // The mouse stands in for finger 0.
    Vector3 m = Input::mousePosition();
    Vector2 pos(m.x, m.y);
    if (Input::GetMouseButtonDown(0)) {
        mouseDown_ = true;
        out.push_back({0, pos, TouchPhase::Began});
    } else if (mouseDown_ && Input::GetMouseButtonUp(0)) {
        mouseDown_ = false;
        out.push_back({0, pos, TouchPhase::Ended});
    } else if (mouseDown_ && Input::GetMouseButton(0)) {
        // last still holds the position from the previous Update, so it tells a moving mouse from
        // a resting one.
        auto it = fingers_.find(0);
        bool moved = it != fingers_.end() && (pos - it->second.last).sqrMagnitude() > 0;
        out.push_back({0, pos, moved ? TouchPhase::Moved : TouchPhase::Stationary});
    }
    return out;
}

Gesture TouchGestureRecognizer::Make(const Contact& c, const Finger& f, int touchCount, double now) const {
    Gesture g;
    g.fingerIndex = c.id;
    g.touchCount = touchCount;
    g.phase = c.phase;
    g.position = c.position;
    g.startPosition = f.start;
    g.deltaPosition = c.position - f.last;
    g.deltaTime = static_cast<float>(now - f.lastTime);
    g.actionTime = static_cast<float>(now - f.startTime);
    g.swipeVector = c.position - f.start;
    GameObject* picked = TouchGestures::Pick(c.position);
    g.pickedUIElement = Ref<GameObject>(picked);
    g.isOverGui = picked != nullptr;
    return g;
}

void TouchGestureRecognizer::Update() {
    double now = Time::unscaledTime();
    std::vector<Contact> contacts = ReadContacts();
    // held leaves out fingers lifting in this frame, while count includes them: two fingers with
    // one lifting give held 1, count 2.
    int held = 0;
    for (const Contact& c : contacts)
        if (c.phase != TouchPhase::Ended && c.phase != TouchPhase::Canceled) ++held;
    int count = static_cast<int>(contacts.size());

    for (const Contact& c : contacts) {
        // Setting last to the start as well gives the first gesture zero movement and zero time.
        if (c.phase == TouchPhase::Began) fingers_[c.id] = Finger{c.position, c.position, now, now, false};
        auto it = fingers_.find(c.id);
        if (it == fingers_.end()) continue; // went down before the recogniser was enabled
        Finger& f = it->second;
        Gesture g = Make(c, f, count, now);
        bool ended = c.phase == TouchPhase::Ended || c.phase == TouchPhase::Canceled;

        if (c.phase == TouchPhase::Began) {
            TouchGestures::onTouchStart.Invoke(g);
        } else if (!ended) {
            TouchGestures::onTouchDown.Invoke(g);
            // One finger swipes; with two the gesture is a pinch.
            if (held == 1) {
                // At the default threshold a finger 8 pixels away is not yet swiping; at 9 it
                // starts, and the same frame also raises onSwipe if it moved.
                if (!f.swiping && g.swipeLength() > swipeThreshold_) {
                    f.swiping = true;
                    TouchGestures::onSwipeStart.Invoke(g);
                }
                if (f.swiping && g.deltaPosition.sqrMagnitude() > 0) TouchGestures::onSwipe.Invoke(g);
            } else if (f.swiping) {
                // start is kept, so when the other finger lifts, this one swipes again at once if
                // it is still past the threshold.
                f.swiping = false;
                TouchGestures::onSwipeEnd.Invoke(g);
            }
        }
        if (g.isOverGui && !ended) TouchGestures::onOverUIElement.Invoke(g);
        if (ended) {
            if (f.swiping) TouchGestures::onSwipeEnd.Invoke(g);
            TouchGestures::onTouchUp.Invoke(g);
            if (g.isOverGui) TouchGestures::onUIElementTouchUp.Invoke(g);
            // The swiping flag keeps out a finger that swiped and came back near its start before
            // lifting.
            if (!f.swiping && g.actionTime <= tapTime_ && g.swipeLength() <= swipeThreshold_)
                TouchGestures::onSimpleTap.Invoke(g);
            fingers_.erase(c.id);
        } else {
            f.last = c.position;
            f.lastTime = now;
        }
    }

    // Pinch: the change of distance between the first two fingers that are held.
    std::vector<const Contact*> down;
    for (const Contact& c : contacts)
        if (c.phase != TouchPhase::Ended && c.phase != TouchPhase::Canceled && fingers_.count(c.id)) down.push_back(&c);
    if (down.size() >= 2) {
        float d = (down[0]->position - down[1]->position).magnitude();
        // -1 marks no earlier distance, so the first frame with two fingers only records it. Going
        // from 100 to 120 pixels apart gives deltaPinch 20.
        if (lastPinchDistance_ >= 0 && d != lastPinchDistance_) {
            const Finger& f = fingers_.at(down[0]->id);
            Gesture g = Make(*down[0], f, count, now);
            g.deltaPosition = Vector2::zero;
            g.position = (down[0]->position + down[1]->position) * 0.5f;
            g.deltaPinch = d - lastPinchDistance_;
            TouchGestures::onPinch.Invoke(g);
        }
        lastPinchDistance_ = d;
    } else {
        lastPinchDistance_ = -1;
    }
    // Fingers the input no longer reports are forgotten.
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        int id = it->first;
        bool seen = std::any_of(contacts.begin(), contacts.end(), [id](const Contact& c) { return c.id == id; });
        it = seen ? std::next(it) : fingers_.erase(it);
    }
}

// A finger still down when the component is enabled again has no entry and is ignored until it
// next lands.
void TouchGestureRecognizer::OnDisable() {
    fingers_.clear();
    lastPinchDistance_ = -1;
    mouseDown_ = false;
}

} // namespace engine
