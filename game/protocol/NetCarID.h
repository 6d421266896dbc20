#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

namespace DevAroridi {

// One car of one player: the owner and the car's slot in the owner's car list.
struct NetCarID {
    uint32_t playerID = 0;
    uint8_t carIndexPos = 0;

    bool operator==(const NetCarID&) const = default;
};

} // namespace DevAroridi

template <>
struct std::hash<DevAroridi::NetCarID> {
    std::size_t operator()(const DevAroridi::NetCarID& id) const noexcept {
        return std::hash<uint32_t>{}(id.playerID) + 100 * std::hash<uint8_t>{}(id.carIndexPos);
    }
};
