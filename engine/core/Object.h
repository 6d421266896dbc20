#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Stable identity of an engine object: a slot index plus the generation the slot had
// when the object was made. A destroyed object's slot gets a new generation, so every
// handle to the old object reads as empty from then on.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 is never a live generation
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return generation != 0; }
};

// Base of everything the scene owns (game objects and components). Not copyable:
// copies are made by Instantiate, which gives the copy its own identity.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    // The live object for `id`, or nullptr once it has been destroyed. Inline: every handle
    // dereference comes here. An empty id never matches, as no slot has generation 0.
    static Object* Resolve(ObjectId id) {
        if (id.index >= slotCount_) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    // Counts the objects made unreachable so far. While it stays the same, every handle resolves
    // to the object it resolved to before: a script may keep what it looked up until it moves.
    static std::uint64_t invalidationCount() { return invalidations_; }

protected:
    friend class World;
    // Makes handles read empty while the memory is still around (destroy runs call-backs
    // first and frees at the end of the frame).
    void Invalidate();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // The slot table's storage as Object.cpp last grew it (plain values, so they outlive
    // every static that owns objects).
    static inline const Slot* slots_ = nullptr;
    static inline uint32_t slotCount_ = 0;
    static inline std::uint64_t invalidations_ = 0;
    struct SlotTable;
    static SlotTable& Table();

    ObjectId id_;
    std::string name_;
};

} // namespace engine
