#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// All objects live on the main thread, so the slot table needs no lock.
struct SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never handed out
    std::vector<uint32_t> free;
};
// Never destroyed: objects owned by other statics (the World) are freed at exit after
// function-local statics made later, and they still need their slots.
SlotTable& Table() {
    static SlotTable* t = new SlotTable;
    return *t;
}
} // namespace

Object::Object() {
    SlotTable& t = Table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = this;
    id_ = ObjectId{index, t.slots[index].generation};
}

Object::~Object() { Invalidate(); }

void Object::Invalidate() {
    if (!id_) return;
    SlotTable& t = Table();
    Slot& s = t.slots[id_.index];
    if (s.object == this && s.generation == id_.generation) {
        s.object = nullptr;
        if (++s.generation == 0) s.generation = 1;
        t.free.push_back(id_.index);
    }
    id_.generation = 0;
}

Object* Object::Resolve(ObjectId id) {
    if (!id) return nullptr;
    SlotTable& t = Table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

} // namespace engine
