#include "engine/core/Object.h"

#include <vector>

namespace engine {

// All objects live on the main thread, so the slot table needs no lock.
struct Object::SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never handed out
    std::vector<uint32_t> free;
};

// Never destroyed: objects owned by other statics (the World) are freed at exit after
// function-local statics made later, and they still need their slots.
Object::SlotTable& Object::Table() {
    static SlotTable* t = new SlotTable;
    return *t;
}

Object::Object() {
    SlotTable& t = Table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
        slots_ = t.slots.data();
        slotCount_ = static_cast<uint32_t>(t.slots.size());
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
        ++invalidations_;
    }
    id_.generation = 0;
}

} // namespace engine
