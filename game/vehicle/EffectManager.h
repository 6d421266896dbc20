#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <functional>

#include <map>
#include <string>
#include <vector>

namespace DevAroridi {

// A pool of effect objects made from the templates under "Effect/", kept by name. Taken
// effects are active; returned ones stay active in the free list until taken again or until
// the pool is cleared at the end of a race. Entries are weak handles, so an effect destroyed
// while pooled is simply skipped.
class EffectManager {
public:
    static constexpr const char* effectResPath = "Effect/";

    static EffectManager& Instance();

    // A pooled effect of this name, or a new one from its template; nullptr when the pooled
    // entry was destroyed meanwhile or there is no template.
    engine::GameObject* GetEffect(const std::string& name);
    // Back into the free list of the object's name (it is not deactivated).
    void RestoreEffect(engine::GameObject* effect);
    // A point of the race route: where it is, which way the route runs, how wide the road is.
    struct RoutePoint {
        engine::Vector3 position;
        engine::Vector3 direction;
        float wayWidthLen = 0;
    };
    // The route point at a progress distance; the track subsystem fills this in. Without it
    // there is no finish-line effect.
    std::function<bool(float distance, RoutePoint& point)> RoutePointAtDistance;

    // Places the finish-line effect across the road at the distance, hidden.
    void CreateGameEndLineEffect(float distance);
    // Shows or hides the finish-line effect; acts only on a change.
    void ShowGameEndLineEffect(bool show);
    // Destroys every pooled effect and the finish-line effect, and empties the pool.
    void ClearAllCreatedEffects();

    // Free effects by name.
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> AllCreatedEffects;
    engine::Ref<engine::GameObject> endLineEffects;
    bool currentEndlineEffectVisible = false;
};

} // namespace DevAroridi
