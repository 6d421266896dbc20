#include "engine/audio/AudioControls.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

namespace {

// Blocks that never move, so every place keeps its address; released places are handed out
// again before a new block is begun.
struct Table {
    static constexpr size_t kBlock = 512;
    std::vector<std::unique_ptr<AudioControls[]>> blocks;
    size_t usedInLast = kBlock;
    std::vector<AudioControls*> released;
};

Table& T() {
    // Never freed: sources owned by statics may be destroyed after this one would be.
    static Table* t = new Table;
    return *t;
}

} // namespace

AudioControls* AudioControls::Acquire(ObjectId owner) {
    Table& t = T();
    AudioControls* c = nullptr;
    if (!t.released.empty()) {
        c = t.released.back();
        t.released.pop_back();
    } else {
        if (t.usedInLast == Table::kBlock) {
            t.blocks.push_back(std::make_unique<AudioControls[]>(Table::kBlock));
            t.usedInLast = 0;
        }
        c = &t.blocks.back()[t.usedInLast++];
    }
    *c = AudioControls{};
    c->owner_ = owner;
    return c;
}

void AudioControls::Release(AudioControls* controls) {
    if (!controls) return;
    controls->owner_ = ObjectId{};
    T().released.push_back(controls);
}

} // namespace engine
