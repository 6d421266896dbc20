#include "engine/resources/AssetField.h"

#include <unordered_map>

namespace engine {

namespace {
// Run-time assets written by Instantiate, so the copy can find them. Weak: the table does not
// keep them alive; dead entries are swept when the table has doubled.
struct LiveAssets {
    std::unordered_map<uint64_t, std::weak_ptr<Asset>> byId;
    size_t sweepAt = 64;
};
LiveAssets& Live() {
    static LiveAssets live;
    return live;
}
} // namespace

nlohmann::json AssetField::Save(const std::shared_ptr<Asset>& asset) {
    if (!asset) return nullptr;
    if (!asset->path().empty()) return asset->path();
    LiveAssets& live = Live();
    live.byId[asset->instanceId()] = asset;
    if (live.byId.size() >= live.sweepAt) {
        std::erase_if(live.byId, [](const auto& e) { return e.second.expired(); });
        live.sweepAt = std::max<size_t>(64, live.byId.size() * 2);
    }
    return nlohmann::json{{"asset", asset->instanceId()}};
}

std::shared_ptr<Asset> AssetField::FindLive(uint64_t instanceId) {
    auto it = Live().byId.find(instanceId);
    return it == Live().byId.end() ? nullptr : it->second.lock();
}

} // namespace engine
