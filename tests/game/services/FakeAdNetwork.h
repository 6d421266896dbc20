#pragma once
#include "engine/platform/AdNetwork.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

// An advert network whose readiness the test sets, which records what it was asked, and which
// holds each shown video until the test ends it.
class FakeAdNetwork : public engine::AdNetwork {
public:
    bool ready = false;
    int readinessChecks = 0;
    int cacheRequests = 0;
    int shows = 0;

    bool IsReady(const std::string&) override {
        ++readinessChecks;
        return ready;
    }
    void Cache(const std::string&) override { ++cacheRequests; }
    void Show(const std::string&, ShowDone done) override {
        ++shows;
        playing.push_back(std::move(done));
    }

    // Ends the oldest video still playing the way the network would report it.
    void End(engine::AdShowResult result) {
        ShowDone done = std::move(playing.front());
        playing.pop_front();
        done(result);
    }
    // A network that reports the same video twice (a late duplicate event).
    void EndTwice(engine::AdShowResult result) {
        ShowDone done = playing.front();
        playing.pop_front();
        done(result);
        done(result);
    }

    std::deque<ShowDone> playing;
};

// Installs a fake for each of the two networks the advert manager opens; removed on destruction.
struct FakeAdNetworks {
    std::shared_ptr<FakeAdNetwork> corvel = std::make_shared<FakeAdNetwork>();
    std::shared_ptr<FakeAdNetwork> chartBoost = std::make_shared<FakeAdNetwork>();
    FakeAdNetworks() {
        engine::AdNetwork::InstallFactory([this](const std::string& name) -> std::shared_ptr<engine::AdNetwork> {
            return name == "Corvel" ? corvel : chartBoost;
        });
    }
    ~FakeAdNetworks() { engine::AdNetwork::InstallFactory(nullptr); }
};
