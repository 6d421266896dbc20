/*
 * Keeps one shared list of lights, which enabling and disabling edit and allLights reads, skipping
 * null entries.
 */
#include "engine/render/Light.h"

#include "engine/core/Ref.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Ref<Light>>& Enabled() {
    static std::vector<Ref<Light>> lights;
    return lights;
}
} // namespace

std::vector<Light*> Light::allLights() {
    std::vector<Light*> out;
    for (const Ref<Light>& r : Enabled())
        if (Light* l = r.Get()) out.push_back(l);
    return out;
}

void Light::OnEnable() {
    auto& list = Enabled();
    // Removing this light before appending prevents a duplicate and puts a re-enabled light last;
    // null entries go too.
    std::erase_if(list, [&](const Ref<Light>& r) { return !r || r.Get() == this; });
    list.emplace_back(this);
}

void Light::OnDisable() {
    std::erase_if(Enabled(), [&](const Ref<Light>& r) { return !r || r.Get() == this; });
}

} // namespace engine
