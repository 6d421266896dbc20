// The store's in-memory copy of the players never outlives what the file holds.
#include "tests/server/ServerFixture.h"

namespace streetrace::server {
namespace {

class ServerStoreTest : public ServerFixture {};

// Gold, login key and background are each written inside the transaction, because a cached copy of
// any one could outlive the rollback.
TEST_F(ServerStoreTest, ARolledBackChangeIsNotReadBackAndACommittedOneSurvivesAReopen) {
    const LoginKey key = PlayerWithCar();
    const PlayerData before = Data(key);
    const std::uint16_t keyBefore = *store_->LoginKeyOf(key.PlayerID);
    {
        // Commit is not called on this one, so leaving the scope undoes the three writes below.
        Transaction undone(store_->Db());
        PlayerData changed = before;
        changed.Gold += 1234;
        store_->SavePlayerData(key.PlayerID, changed);
        store_->SetLoginKey(key.PlayerID, static_cast<std::uint16_t>(keyBefore + 1));
        auto background = *store_->LoadBackground(key.PlayerID);
        background.resetDay += 7;
        store_->SaveBackground(key.PlayerID, background);
        EXPECT_EQ(Data(key).Gold, before.Gold + 1234); // seen inside the transaction
    }                                                  // rolled back
    EXPECT_EQ(Data(key).Gold, before.Gold);
    EXPECT_EQ(*store_->LoginKeyOf(key.PlayerID), keyBefore);
    // Today's day is expected here, so a leaked change would read seven days ahead.
    EXPECT_EQ(store_->LoadBackground(key.PlayerID)->resetDay, ServerContext::Today());

    {
        Transaction kept(store_->Db());
        // Starting again from the first copy makes the expected sum 99 above it, not 1333.
        PlayerData changed = before;
        changed.Gold += 99;
        store_->SavePlayerData(key.PlayerID, changed);
        kept.Commit();
    }
    // Reopening makes the reads below depend on what was committed, not on what the old store
    // remembered.
    Open();
    EXPECT_EQ(Data(key).Gold, before.Gold + 99);
    EXPECT_EQ(*store_->LoginKeyOf(key.PlayerID), keyBefore);
}

} // namespace
} // namespace streetrace::server
