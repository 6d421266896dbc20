/*
 * Gives each constructed asset the next number from an atomic counter.
 */
#include "engine/resources/Asset.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Asset::Asset(std::string name) : name_(std::move(name)), instanceId_(nextInstanceId++) {}

} // namespace engine
