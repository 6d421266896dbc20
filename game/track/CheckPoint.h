#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// One numbered checkpoint of the level: a trigger across the road. A race car that enters it
// during a match records it in its checkpoint tracker.
class CheckPoint : public engine::Component {
public:
    // The checkpoint's index: its child index under the level's checkpoint root.
    int Number() const { return number; }
    void set_Number(int value) { number = value; }

    void reached(engine::Collider& carCollider);
    void OnTriggerEnter(engine::Collider& other) override { reached(other); }

private:
    int number = 0;
};

} // namespace DevAroridi
