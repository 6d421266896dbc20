#pragma once
#include "engine/platform/SocialPlatform.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A social service whose answers the test sets, and which records what the game reported.
class FakeSocialPlatform : public engine::SocialPlatform {
public:
    bool available = true;
    bool signInSucceeds = true;
    // Every operation fails with an error, as a broken service would.
    bool broken = false;
    std::string userId = "g-user";
    std::string userName = "Gina";
    // What LoadAchievements answers; null when the list could not be loaded.
    bool listMissing = false;
    std::vector<engine::PlatformAchievement> achievements;

    int authentications = 0;
    std::vector<std::pair<std::string, int64_t>> scores;
    std::vector<std::string> completed; // ids reported at 100 %

    bool IsServicesAvailable() const override {
        Fail();
        return available;
    }
    void Authenticate(Done done) override {
        Fail();
        ++authentications;
        signedIn_ = signInSucceeds;
        done(signedIn_);
    }
    bool IsAuthenticated() const override {
        Fail();
        return signedIn_;
    }
    std::string UserId() const override {
        Fail();
        return userId;
    }
    std::string UserName() const override {
        Fail();
        return userName;
    }
    void ReportScore(const std::string& board, int64_t score, Done done) override {
        Fail();
        scores.emplace_back(board, score);
        done(true);
    }
    void ReportProgress(const std::string& id, double percent, Done done) override {
        Fail();
        if (percent >= 100) completed.push_back(id);
        done(true);
    }
    void LoadAchievements(AchievementsLoaded done) override {
        Fail();
        done(listMissing ? nullptr : &achievements);
    }
    void ShowLeaderboardUI() override { Fail(); }
    void ShowAchievementsUI() override { Fail(); }

private:
    void Fail() const {
        if (broken) throw std::runtime_error("games service disconnected");
    }
    bool signedIn_ = false;
};
