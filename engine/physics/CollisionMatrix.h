#pragma once
#include "engine/core/Ref.h"

#include <array>
#include <cstdint>
#include <set>
#include <utility>

namespace engine {

class Collider;

// Which layers meet which (32 × 32, symmetric, all on at first), and pairs of colliders
// told to ignore each other. Ignored pairs are kept by object identity and forgotten once
// either collider is destroyed.
class CollisionMatrix {
public:
    static constexpr int kLayers = 32;

    CollisionMatrix() { Reset(); }
    void Reset();

    // Out-of-range layers collide with nothing and can't be changed.
    bool LayersCollide(int a, int b) const;
    void IgnoreLayers(int a, int b, bool ignore);
    // Bit i set when `layer` collides with layer i.
    uint32_t CollisionMask(int layer) const;

    void IgnorePair(const Collider* a, const Collider* b, bool ignore);
    bool PairIgnored(const Collider* a, const Collider* b) const;
    // Whether `c` is in any ignored pair (a walk over them all: for answers kept until pairsVersion changes).
    bool InAnyPair(const Collider* c) const;
    // Changes whenever the set of ignored pairs does.
    uint64_t pairsVersion() const { return pairsVersion_; }
    // Drops the pairs whose colliders are gone.
    void ForgetDeadPairs();
    bool hasIgnoredPairs() const { return !pairs_.empty(); }

private:
    using Key = std::pair<uint64_t, uint64_t>;
    static Key KeyOf(const Collider* a, const Collider* b);
    std::array<uint32_t, kLayers> masks_{};
    std::set<Key> pairs_;
    uint64_t pairsVersion_ = 0;
};

} // namespace engine
