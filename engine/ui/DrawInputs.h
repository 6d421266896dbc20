#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Everything a graphic drew from, packed as bytes, so that the next frame can tell with one
// comparison whether drawing it again would give the same commands.
class DrawInputs {
public:
    // Keeps the storage: every graphic packs its inputs each frame.
    void Clear() { size_ = 0; }

    template <class T>
    DrawInputs& Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "packed by its bytes");
        Put(&value, sizeof(T));
        return *this;
    }
    // Strings with their length, so that "ab"+"c" and "a"+"bc" differ.
    DrawInputs& Add(std::string_view text) {
        Add(text.size());
        Put(text.data(), text.size());
        return *this;
    }
    DrawInputs& Add(const std::string& text) { return Add(std::string_view(text)); }

    bool operator==(const DrawInputs& other) const {
        return size_ == other.size_ && (size_ == 0 || std::memcmp(bytes_.data(), other.bytes_.data(), size_) == 0);
    }
    void swap(DrawInputs& other) noexcept {
        bytes_.swap(other.bytes_);
        std::swap(size_, other.size_);
    }

private:
    // A plain copy into storage that only grows: a string's append costs more than the copy
    // for the few bytes of most fields.
    void Put(const void* data, std::size_t count) {
        if (size_ + count > bytes_.size()) bytes_.resize(std::max(2 * bytes_.size(), size_ + count));
        if (count > 0) std::memcpy(bytes_.data() + size_, data, count);
        size_ += count;
    }

    std::vector<char> bytes_; // [0, size_) in use
    std::size_t size_ = 0;
};

} // namespace engine
