#pragma once
#include "engine/core/Component.h"

namespace engine {

class GameObject;

// Settings for a whole subtree: its graphics' alpha is multiplied by `alpha`, its selectables
// are not interactable while `interactable` is off, and it takes no ray casts while
// `blocksRaycasts` is off. Groups nest (alphas multiply, any "off" wins) up to a group that
// ignores its parents.
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void set_alpha(float a); // clamped to 0..1
    bool interactable() const { return interactable_; }
    void set_interactable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void set_blocksRaycasts(bool on) { blocksRaycasts_ = on; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void set_ignoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    // The combined effect of the groups on `go` and above it.
    static float AlphaAt(const GameObject& go);
    static bool AllowsInteraction(const GameObject& go);
    static bool BlocksRaycastsAt(const GameObject& go);

private:
    friend void RegisterUITypes();
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

} // namespace engine
