// Rewarded videos: two networks in turn, the reward once per finished video, and the flags the
// next requests carry.
#include "FakeAdNetwork.h"
#include "ServicesTest.h"

#include "engine/settings/StoredSettings.h"
#include "game/data/MatchType.h"
#include "game/data/StartGameServerData.h"
#include "game/frame/LocalizeManager.h"
#include "game/net/NetHelper.h"
#include "game/protocol/Protocol.h"
#include "game/services/AdManager.h"
#include "game/ui/RewardVideo.h"

using namespace DevAroridi;
using engine::AdShowResult;

namespace {

// Runs the advert manager against two fake networks that hold each shown video until the test ends
// it. A request goes to the network whose turn it is and moves on to the other when that one has
// no video. The reward callback runs only when the video ends as finished. Videos for a free start
// or double experience also set a flag, which the next matching server request carries and clears.
class Adverts : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        MakeNetUI(); // for the message line
        ads = net->gameObject().AddComponent<AdManager>();
    }

    std::string NoVideoText() const { return LocalizeManager::Instance().TranslateByIndex("noVideo"); }
    // Counts the lines shown so far in the test, or 0 when there is no message manager.
    int MessageLines() const {
        auto* lines = MessageTextManager::Instance.Get();
        return lines ? static_cast<int>(lines->allShowedMsg.size()) : 0;
    }

    // Built with the fixture, before SetUp runs, so the fakes are already installed when the
    // advert manager is added.
    FakeAdNetworks networks;
    AdManager* ads = nullptr;
    int rewards = 0;
    AdManager::Action reward = [this] { ++rewards; };
};

TEST_F(Adverts, OnlyTheSecondNetworkReadyIsFoundOnTheSecondTryAndTheTurnComesBackToTheFirst) {
    networks.chartBoost->ready = true;
    ads->ShowRewardVideo(reward);
    EXPECT_EQ(networks.corvel->readinessChecks, 1);
    EXPECT_EQ(networks.chartBoost->shows, 1);
    // The video is still playing here, so the turn moves on when a video is shown, not when it
    // ends: from 0 to 1 after the failed check, then back to 0.
    EXPECT_EQ(ads->currentPlatformIndex, 0);
    EXPECT_EQ(MessageLines(), 0);
    networks.chartBoost->End(AdShowResult::Finished);
    EXPECT_EQ(rewards, 1);
}

TEST_F(Adverts, WithNoVideoAnywhereFourTriesAskTheSecondNetworkToCacheTwiceAndSayNoVideoOnce) {
    ads->ShowRewardVideo(reward);
    // Four tries are two full rounds over both networks, and the message comes once, after the
    // last try.
    EXPECT_EQ(networks.corvel->readinessChecks + networks.chartBoost->readinessChecks, 4);
    EXPECT_EQ(networks.chartBoost->cacheRequests, 2);
    EXPECT_EQ(networks.corvel->cacheRequests, 0);
    EXPECT_EQ(MessageLines(), 1);
    EXPECT_EQ(LastMessageLine(), NoVideoText());
    EXPECT_EQ(rewards, 0);
}

TEST_F(Adverts, TheRewardRunsOncePerFinishedVideoAndNeverOnSkipOrFailure) {
    networks.corvel->ready = true;
    networks.chartBoost->ready = true;
    struct Step {
        std::shared_ptr<FakeAdNetwork> network;
        AdShowResult end;
        int rewards;
    };
    // The turn advances whatever the outcome, so the networks alternate. The last column is the
    // running total of rewards, not the gain of the step.
    const Step steps[] = {
        {networks.corvel, AdShowResult::Skipped, 0}, // a skip pays nothing and moves the turn on
        {networks.chartBoost, AdShowResult::Failed, 0},
        {networks.corvel, AdShowResult::Finished, 1},
        {networks.chartBoost, AdShowResult::Finished, 2},
    };
    for (const Step& step : steps) {
        ads->ShowRewardVideo(reward);
        // Proves that the expected network got the video, and that End has one to take from its
        // queue.
        ASSERT_EQ(step.network->playing.size(), 1u);
        step.network->End(step.end);
        EXPECT_EQ(rewards, step.rewards);
    }
    // A network that reports one finished video twice pays once.
    for (auto network : {networks.corvel, networks.chartBoost}) {
        // Four videos have brought the turn back to the first network, so the loop has to visit
        // them in this order.
        ads->ShowRewardVideo(reward);
        const int before = rewards;
        // The same callback is called twice with a finished result; the second call must not pay
        // again.
        network->EndTwice(AdShowResult::Finished);
        EXPECT_EQ(rewards, before + 1);
    }
    EXPECT_EQ(MessageLines(), 0);
}

TEST_F(Adverts, WithoutAnAdvertManagerAVideoButtonSaysNoVideo) {
    engine::DestroyImmediate(ads);
    // Both entry points must cope with the missing manager, and each adds its own message line,
    // which makes two.
    RewardVideo::Show(reward);
    AdManager::ShowRewardVideoForDoubleExp();
    EXPECT_EQ(MessageLines(), 2);
    EXPECT_EQ(LastMessageLine(), NoVideoText());
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(ads->HaveFinishedVideoForDoubleExp);
}

TEST_F(Adverts, TheFreeStartFlagGoesOutWithTheNextRaceStartOnly) {
    StorePlayer();
    networks.corvel->ready = true;
    int starts = 0;
    // A skip neither runs the callback nor sets the flag, but it uses up the turn, so the next
    // video comes from the second network.
    AdManager::ShowRewardVideoForFree([&] { ++starts; });
    networks.corvel->End(AdShowResult::Skipped);
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(ads->HaveFinishedVideoForFree);

    networks.chartBoost->ready = true;
    AdManager::ShowRewardVideoForFree([&] {
        ++starts;
        // The request is sent from inside the reward callback, so the flag must be set before the
        // callback runs for this start to carry it.
        NetHelper::RequestStartGhostPK(77, 2, 5);
    });
    networks.chartBoost->End(AdShowResult::Finished);
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(RequestsSent(), std::vector<uint16_t>{NetMessage::RequestStartGame});
    WireReader start(requests.back());
    start.Header(NetMessage::RequestStartGame, 0, 0).U8(1).U8(0).Bool(false).U8(0).Bool(true); // paid by the video
    EXPECT_FALSE(ads->HaveFinishedVideoForFree) << "taken by the request";
    // Stays at 1 after two videos, as the skipped one is not counted.
    EXPECT_EQ(GameDataManager::Instance().PlayerBackground->LookAdNumberTodayForRacing, 1);
}

TEST_F(Adverts, TheDoubleExperienceVideoRidesOnTheNextGhostRaceFinishOnly) {
    StorePlayer();
    StartGameServerData ticket;
    // The match type makes the finish go out as the ghost race request, the one that carries the
    // double experience flag.
    ticket.matchType = static_cast<uint8_t>(MatchType::GhostPK);
    auto finishAsksDouble = [&] {
        // Drops earlier requests so that the list check and back() see only this finish.
        requests.clear();
        EXPECT_TRUE(NetHelper::RequestFinishGame(ticket, true));
        EXPECT_EQ(RequestsSent(), std::vector<uint16_t>{NetMessage::RequestFinishGhostGame});
        engine::NetBuffer bytes(requests.back());
        // The header comes first in the bytes and must be read off before the body can be decoded.
        Protocol::RequestHeader::Read(bytes);
        return Protocol::RequestFinishGhostGame::Read(bytes).doubleExpByVideo;
    };

    networks.corvel->ready = true;
    AdManager::ShowRewardVideoForDoubleExp();
    networks.corvel->End(AdShowResult::Skipped);
    EXPECT_FALSE(finishAsksDouble()) << "a skipped video pays nothing";

    networks.chartBoost->ready = true;
    AdManager::ShowRewardVideoForDoubleExp();
    networks.chartBoost->End(AdShowResult::Finished);
    EXPECT_TRUE(finishAsksDouble());
    EXPECT_EQ(GameDataManager::Instance().PlayerBackground->LookADDoubleExpNumber, 1);
    // The same ticket is finished again without a new video, so only the cleared flag can explain
    // the different answer.
    EXPECT_FALSE(finishAsksDouble()) << "spent on the first finish";
}

} // namespace
