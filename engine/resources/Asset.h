#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Base of everything loaded from the resource folder (text, clips, textures, materials...),
// held as std::shared_ptr<Asset> or a shared_ptr to the concrete kind.
class Asset {
public:
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // The file's base name ("GamePlayConfig"), or the name given to an asset made at run time.
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    // The lower-cased resource path it was loaded from ("configs/gameplayconfig"); empty for
    // assets made at run time.
    const std::string& path() const { return path_; }
    // Unique within the process; lets copies made by Instantiate find run-time assets again.
    uint64_t instanceId() const { return instanceId_; }

protected:
    explicit Asset(std::string name = {});

private:
    friend class Resources;
    std::string name_;
    std::string path_;
    uint64_t instanceId_;
};

} // namespace engine
