#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

// How a rewarded video ended.
enum class AdShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// A rewarded-video advert network. Videos are asked for by placement (a location name the
// network knows). The result call-back arrives on the main thread, once per Show.
class AdNetwork {
public:
    using ShowDone = std::function<void(AdShowResult result)>;

    virtual ~AdNetwork() = default;

    virtual bool IsReady(const std::string& placement) = 0;
    // Asks the network to fetch a video for the placement.
    virtual void Cache(const std::string& placement) = 0;
    virtual void Show(const std::string& placement, ShowDone done) = 0;

    // The network of that name: from the installed factory, else the desktop stand-in.
    static std::shared_ptr<AdNetwork> Open(const std::string& name);
    using Factory = std::function<std::shared_ptr<AdNetwork>(const std::string& name)>;
    // Tests install scripted networks; null goes back to the stand-in.
    static void InstallFactory(Factory factory);
};

} // namespace engine
