#pragma once
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Everything a graphic drew from, packed as bytes, so that the next frame can tell with one
// comparison whether drawing it again would give the same commands.
class DrawInputs {
public:
    void Clear() { bytes_.clear(); }

    template <class T>
    DrawInputs& Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "packed by its bytes");
        const char* p = reinterpret_cast<const char*>(&value);
        bytes_.append(p, sizeof(T));
        return *this;
    }
    // Strings with their length, so that "ab"+"c" and "a"+"bc" differ.
    DrawInputs& Add(std::string_view text) {
        Add(text.size());
        bytes_.append(text);
        return *this;
    }
    DrawInputs& Add(const std::string& text) { return Add(std::string_view(text)); }

    bool operator==(const DrawInputs& other) const { return bytes_ == other.bytes_; }
    void swap(DrawInputs& other) noexcept { bytes_.swap(other.bytes_); }

private:
    std::string bytes_;
};

} // namespace engine
