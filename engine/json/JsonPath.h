#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Where a value sits inside the document being read or written ("CarData.Wheels[2].Radius").
// Each level lives on the stack of the call that handles it and points at its parent,
// so following the path costs nothing until an error needs it spelled out.
class JsonPath {
public:
    // The root; `label` is the record's name, or empty for a list or plain value.
    static JsonPath Root(std::string_view label) { return JsonPath(nullptr, Kind::Root, label, 0); }

    // Children point at this object: keep them no longer than it.
    JsonPath Field(std::string_view name) const { return JsonPath(this, Kind::Field, name, 0); }
    JsonPath Index(std::size_t index) const { return JsonPath(this, Kind::Index, {}, index); }
    JsonPath Key(std::string_view key) const { return JsonPath(this, Kind::Key, key, 0); }

    std::string ToString() const;

private:
    enum class Kind { Root, Field, Index, Key };

    JsonPath(const JsonPath* parent, Kind kind, std::string_view text, std::size_t index)
        : parent_(parent), kind_(kind), text_(text), index_(index) {}

    void AppendTo(std::string& out) const;

    const JsonPath* parent_;
    Kind kind_;
    std::string_view text_;
    std::size_t index_;
};

} // namespace engine
