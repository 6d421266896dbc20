#pragma once
#include <memory>
#include <optional>
#include <string>

namespace engine {

// The system's share sheet: hands a text (and maybe an image file) to whatever app the player
// picks. Nothing comes back: the game never learns whether anything was sent.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    virtual void Share(const std::string& text, const std::string& subject,
                       const std::optional<std::string>& imagePath) = 0;

    // The installed sheet, else one that writes the share to the log.
    static ShareSheet& Current();
    // The program installs the clipboard sheet where it links one; tests install fakes; null
    // goes back to the log.
    static void Install(std::shared_ptr<ShareSheet> sheet);
};

// The share sheet of a machine without one: the text goes to the log.
class LogShareSheet : public ShareSheet {
public:
    void Share(const std::string& text, const std::string& subject,
               const std::optional<std::string>& imagePath) override;
};

} // namespace engine
