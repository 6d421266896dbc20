/*
 * Keeps layer masks and ignored collider pairs, and answers whether either lets two things meet.
 * Layer changes write both halves of the symmetric table, and pair lookups go through one sorted
 * key, so argument order doesn't matter. The version number tells holders of cached pair answers
 * when to ask again.
 */
#include "engine/physics/CollisionMatrix.h"

#include "engine/physics/Collider.h"

namespace engine {

namespace {
bool InRange(int layer) { return layer >= 0 && layer < CollisionMatrix::kLayers; }
uint64_t Pack(ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }
ObjectId Unpack(uint64_t v) { return ObjectId{static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(v)}; }
} // namespace

void CollisionMatrix::Reset() {
    masks_.fill(~0u);
    pairs_.clear();
    // Counts on instead of restarting, so an answer cached before the reset can't pass as current.
    ++pairsVersion_;
}

// The range checks run first, guarding both the array index and the shift.
bool CollisionMatrix::LayersCollide(int a, int b) const { return InRange(a) && InRange(b) && (masks_[a] >> b & 1u); }

void CollisionMatrix::IgnoreLayers(int a, int b, bool ignore) {
    if (!InRange(a) || !InRange(b)) return;
    if (ignore) {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    } else {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    }
}

uint32_t CollisionMatrix::CollisionMask(int layer) const { return InRange(layer) ? masks_[layer] : 0u; }

CollisionMatrix::Key CollisionMatrix::KeyOf(const Collider* a, const Collider* b) {
    uint64_t ka = Pack(a->id()), kb = Pack(b->id());
    // Smaller key first, so (a, b) and (b, a) are one entry.
    return ka < kb ? Key{ka, kb} : Key{kb, ka};
}

void CollisionMatrix::IgnorePair(const Collider* a, const Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    if (ignore) pairs_.insert(KeyOf(a, b));
    else pairs_.erase(KeyOf(a, b));
    // Moves even if the pair was already in the wanted state.
    ++pairsVersion_;
}

bool CollisionMatrix::PairIgnored(const Collider* a, const Collider* b) const {
    if (pairs_.empty() || !a || !b) return false;
    return pairs_.count(KeyOf(a, b)) > 0;
}

bool CollisionMatrix::InAnyPair(const Collider* c) const {
    if (!c) return false;
    const uint64_t key = Pack(c->id());
    for (const Key& k : pairs_)
        if (k.first == key || k.second == key) return true;
    return false;
}

void CollisionMatrix::ForgetDeadPairs() {
    // Resolves the stored ids, never a collider pointer, so destroyed colliders can be tested; the
    // version moves only if a pair went.
    if (std::erase_if(pairs_, [](const Key& k) {
            return !Object::Resolve(Unpack(k.first)) || !Object::Resolve(Unpack(k.second));
        }) > 0)
        ++pairsVersion_;
}

} // namespace engine
