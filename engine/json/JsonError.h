#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// Raised when JSON text cannot be parsed or does not fit the record it is read into.
// The message starts with the path of the offending value, e.g.
// "CarData.Wheels[2].Radius: expected number, got string".
class JsonError : public std::runtime_error {
public:
    explicit JsonError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace engine
