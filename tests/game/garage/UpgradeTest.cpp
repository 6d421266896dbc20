// The upgrade panel: pips, numbers and gauge from the car's steps, the buttons' rules, buying a
// step (123), moving one or switching the gearbox (125) and undoing that when the server refuses.
#include "tests/game/garage/GarageTest.h"

#include "engine/net/NetOutgoingMessage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/data/ConfigFileManager.h"
#include "game/garage/GarageAllCarsUI.h"
#include "game/garage/GarageTuneUI.h"
#include "game/garage/UpgradeAndTuneCar.h"
#include "game/protocol/NetMessage.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/MessageTextManager.h"

using namespace DevAroridi;
using engine::GameObject;

namespace {

// Fixture that opens the upgrade panel on a car with chosen steps and then presses its buttons.
// Each test checks the panel, the stored car through Car() and the request or reply on the net.
// OpenPanel has to come first, since it sets panel.
class UpgradeTest : public GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        MakeNet();
    }
    // The upgrade panel on a player's car with these steps; maxLevel and difference replace the
    // configuration's when given.
    void OpenPanel(int cars, uint8_t ghostLevel, uint8_t steps, uint8_t power, bool automatic = false, int maxLevel = 0,
                   int difference = 0) {
        // A maxLevel of 0 keeps the loaded configuration, and difference is then ignored. The
        // replacement is made before the screens open, so the panel is built with the new limits.
        if (maxLevel) {
            CarPowerAndHandleConfig config = ConfigFileManager::Instance().GetCarPowerAndHandleConfig();
            config.MaxPowerAndHandleLevel = maxLevel;
            config.MaxPowerHandleDifference = difference;
            ConfigFileManager::Instance().SetConfig("Configs/CarConfig/PowerAndHandleConfig", config);
        }
        // Any count other than 1 gives two cars. The number matters because the first power step
        // of an only car skips the confirmation.
        PlayerData player =
            PlayerWithCars(cars == 1 ? std::initializer_list<uint16_t>{0} : std::initializer_list<uint16_t>{0, 3});
        CarBaseData& car = player.OwnCars[0].playerCarBaseData;
        car.GhostLevel = ghostLevel;
        // The car stores all its steps together and the share given to power, and handling is the
        // rest: 6 steps with 2 on power leave 4 on handling.
        car.PowerAndHandleLevel = steps;
        car.PowerDistLevel = power;
        car.IsAT = automatic;
        Open(player, GarageUIType::AllCars); // the driven car on the turntable
        Press(UI("TuneCar", Screen("AllCars")));
        Press(UI("UpgradeItem", Screen("TuneUI")));
        panel = UpgradeAndTuneCar::Instance;
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(Visible(Screen("UpgradeCarUI")));
    }
    CarBaseData& Car() { return Player().OwnCars[0].playerCarBaseData; }
    // Counts the pips in pure white, the colour of a step taken. Each comparison adds 0 or 1.
    static int Lit(const std::vector<engine::Ref<engine::Image>>& pips) {
        int n = 0;
        for (const auto& pip : pips) n += pip->color() == engine::Color(1, 1, 1, 1);
        return n;
    }
    static bool White(const engine::Ref<engine::Button>& b) {
        return b->GetComponent<engine::Image>()->color() == engine::Color(1, 1, 1, 1);
    }
    // The newest message on screen, or an empty string when none is shown.
    std::string LastLine() const {
        const auto& lines = MessageTextManager::Instance->allShowedMsg;
        return lines.empty() ? "" : lines.back().first->GetComponent<engine::Text>()->text();
    }
    static engine::NetOutgoingMessage EngineReply(bool ok) {
        engine::NetOutgoingMessage m = ReplyMessage(NetMessage::ResponseTuneEngine);
        m.Write(ok);
        return m;
    }

    UpgradeAndTuneCar* panel = nullptr;
};

// Half of the steps plus the difference: (20 + 4) / 2 = 12 and (30 + 6) / 2 = 18, with any
// fraction dropped. The function is static, so no panel is opened.
TEST(UpgradeRules, OneSideHoldsAtMostHalfOfTheStepsAndTheDifference) {
    EXPECT_EQ(UpgradeAndTuneCar::MaxPowerLevelOf(20, 4), 12);
    EXPECT_EQ(UpgradeAndTuneCar::MaxPowerLevelOf(21, 4), 12) << "12.6 is cut";
    EXPECT_EQ(UpgradeAndTuneCar::MaxPowerLevelOf(30, 6), 18);
    EXPECT_EQ(UpgradeAndTuneCar::MaxPowerLevelOf(0, 0), 0);
}

// The expected values fit one rule: a press must leave the sides at most 4 apart. From 6/3 a move
// to power would give 7/2, five apart, so it is off, while buying power gives 7/3 and is on. From
// 4/8 buying handling would give 4/9, so that is off although 8 is below 12. A move also needs a
// step to take, so 2/0 cannot move to power.
TEST_F(UpgradeTest, TheButtonsFollowTheStepsOnEachSide) {
    struct Case {
        uint8_t power, handling;
        bool upPower, upHandling, toPower, toHandling;
    };
    // M = 20 and D = 4: a side holds at most 12 steps.
    const Case cases[] = {
        {6, 3, true, true, false, true},   {0, 2, true, true, true, false},  {2, 0, true, true, false, true},
        {12, 8, false, true, false, true}, {4, 8, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.power) << "/" << int(c.handling));
        // Car level 30 is high enough for each of these step counts, so a grey button can only
        // come from the rule on the sides.
        OpenPanel(2, 30, c.power + c.handling, c.power, false, 20, 4);
        EXPECT_EQ(panel->powerLevelImages.size(), 12u);
        EXPECT_EQ(panel->handlingLevelImages.size(), 12u);
        EXPECT_EQ(Lit(panel->powerLevelImages), c.power);
        EXPECT_EQ(Lit(panel->handlingLevelImages), c.handling);
        EXPECT_EQ(TextOf(Screen("UpgradeCarUI"), "powerLevelText"), std::to_string(c.power));
        EXPECT_EQ(TextOf(Screen("UpgradeCarUI"), "handlingLevelText"), std::to_string(c.handling));
        EXPECT_EQ(panel->UpgradePowerButton->interactable(), c.upPower);
        EXPECT_EQ(panel->UpgradeHandlingButton->interactable(), c.upHandling);
        EXPECT_EQ(panel->MoveToPowerButton->interactable(), c.toPower);
        EXPECT_EQ(panel->MoveToHandlingButton->interactable(), c.toHandling);
        EXPECT_EQ(White(panel->MoveToPowerButton), c.toPower);
        EXPECT_EQ(White(panel->UpgradePowerButton), c.upPower) << "the car may buy a step";
        // Each case gets a fresh world by running the fixture's own steps by hand. The order
        // leaves a set-up fixture after the last case, which the test runner then tears down as
        // usual.
        TearDown();
        SetUp();
    }
}

TEST_F(UpgradeTest, AStepTheCarLevelDoesNotAllowIsGreyAndRefusedWithTheLevelItNeeds) {
    OpenPanel(2, 3, 3, 2);
    // The button stays enabled so that a press can be answered with the reason. Colour alone tells
    // that the step is not to be had yet.
    EXPECT_TRUE(panel->UpgradePowerButton->interactable());
    EXPECT_FALSE(White(panel->UpgradePowerButton)) << "enabled, yet grey";
    Press(&panel->UpgradePowerButton->gameObject());
    // The refusal has to happen before the dialog and before the net: no request, no confirmation,
    // only the message.
    EXPECT_FALSE(TakeRequest());
    EXPECT_FALSE(ActionConfirmUI::Instance && ActionConfirmUI::Instance->gameObject().activeSelf());
    EXPECT_EQ(LastLine(), "Your car must reach level 5");
}

TEST_F(UpgradeTest, TheFirstPowerStepOfTheOnlyCarGoesWithoutConfirmationHandlingAlwaysAsks) {
    // One car and no steps yet, the one state in which a power step is sent straight away.
    OpenPanel(1, 2, 0, 0);
    Press(&panel->UpgradePowerButton->gameObject());
    auto request = TakeRequest();
    ASSERT_TRUE(request);
    Request r = Read(*request);
    EXPECT_EQ(r.type, NetMessage::RequestUpgradeCar);
    EXPECT_EQ(r.body.ReadByte(), 0);
    EXPECT_TRUE(r.body.ReadBoolean()) << "power";

    Press(&panel->UpgradeHandlingButton->gameObject());
    ASSERT_TRUE(ActionConfirmUI::Instance->gameObject().activeSelf());
    // Checked between the press and OnOK, to show that asking alone sends nothing.
    EXPECT_FALSE(TakeRequest());
    ActionConfirmUI::Instance->OnOK();
    request = TakeRequest();
    ASSERT_TRUE(request);
    r = Read(*request);
    r.body.ReadByte();
    EXPECT_FALSE(r.body.ReadBoolean()) << "handling";
}

TEST_F(UpgradeTest, AMovedStepChangesTheCarAtOnceAndARefusalPutsItBack) {
    OpenPanel(2, 10, 6, 2);
    const std::string hp = TextOf(Screen("UpgradeCarUI"), "powerText");
    const float needle = panel->handlingIndicator->transform().localPosition().x;
    Press(&panel->MoveToPowerButton->gameObject());
    // The car changes before any reply has come: 2 on power and 4 on handling become 3 and 3.
    EXPECT_EQ(Car().PowerDistLevel, 3);
    auto request = TakeRequest();
    ASSERT_TRUE(request);
    Request r = Read(*request);
    EXPECT_EQ(r.type, NetMessage::RequestTuneEngine);
    EXPECT_EQ(r.body.ReadByte(), 0);
    // The request carries the new power share, 3, and not a direction. The flag after it is the
    // gearbox, false for this manual car.
    EXPECT_EQ(r.body.ReadByte(), 3);
    EXPECT_FALSE(r.body.ReadBoolean());

    ASSERT_TRUE(Reply(EngineReply(true)));
    // Compared with the text and needle position taken before the press, so no horsepower or grip
    // figure is fixed in the test.
    EXPECT_NE(TextOf(Screen("UpgradeCarUI"), "powerText"), hp) << "redrawn with more horsepower";
    EXPECT_LT(panel->handlingIndicator->transform().localPosition().x, needle) << "and less grip";

    Press(&panel->MoveToHandlingButton->gameObject());
    EXPECT_EQ(Car().PowerDistLevel, 2);
    ASSERT_TRUE(TakeRequest());
    ASSERT_TRUE(Reply(EngineReply(false)));
    // The press took the share from 3 to 2, and the refusal has to return it to 3, the last
    // accepted value, not to the 2 the panel opened with.
    EXPECT_EQ(Car().PowerDistLevel, 3) << "the refused move is undone";
    EXPECT_EQ(TextOf(Screen("UpgradeCarUI"), "powerLevelText"), "3");
}

TEST_F(UpgradeTest, ATapWhileAnotherRequestIsUnderWayChangesNothing) {
    OpenPanel(2, 10, 6, 3);
    Press(&panel->MoveToHandlingButton->gameObject());
    EXPECT_EQ(Car().PowerDistLevel, 2);
    // Had this tap counted, the share would have dropped from 2 to 1.
    Press(&panel->MoveToHandlingButton->gameObject()); // the first is still awaited
    EXPECT_EQ(Car().PowerDistLevel, 2) << "nothing left, so nothing changes";
    ASSERT_TRUE(TakeRequest());
    // The rule is checked on the stored car, not only through the button: P = 0 cannot move.
    Car().PowerDistLevel = 0;
    // Called directly, because at 0 a press would have to get past the button first.
    panel->MoveToHandling();
    EXPECT_EQ(Car().PowerDistLevel, 0);
    // Also shows that the second tap left no request waiting behind the first.
    EXPECT_FALSE(TakeRequest());
}

TEST_F(UpgradeTest, TheGearboxTogglesShowTheCarAndSendOnlyARealSwitch) {
    OpenPanel(2, 10, 0, 0, true);
    EXPECT_TRUE(panel->AT->isOn());
    EXPECT_FALSE(panel->MT->isOn());
    // Opening the panel sets the toggles from the car, and that must not be taken for a switch
    // made by the player.
    EXPECT_FALSE(TakeRequest()) << "showing the gearbox sends nothing";
    // Turning MT on also turns AT off, so two toggles change for one switch. The checks below
    // require one change of the car and one request.
    panel->MT->set_isOn(true);
    EXPECT_FALSE(Car().IsAT);
    auto request = TakeRequest();
    ASSERT_TRUE(request);
    Request r = Read(*request);
    EXPECT_EQ(r.type, NetMessage::RequestTuneEngine);
    // Skips the slot and the power share to reach the gearbox flag, which is false for manual.
    r.body.ReadByte();
    r.body.ReadByte();
    EXPECT_FALSE(r.body.ReadBoolean());
    EXPECT_FALSE(panel->AT->isOn());
    EXPECT_FALSE(TakeRequest()) << "one switch, one request";
}

} // namespace
