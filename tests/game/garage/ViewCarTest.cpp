// Another player's car on the turntable: fetched with 135 and kept 30 s, shown, and left again.
#include "tests/game/garage/GarageTest.h"

#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/net/NetOutgoingMessage.h"
#include "game/garage/GarageManager.h"
#include "game/garage/ViewCarUI.h"
#include "game/garage/ViewGarage.h"
#include "game/protocol/NetMessage.h"
#include "game/ui/BGUI.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"

using namespace DevAroridi;
using engine::GameObject;

namespace {

// Runs a ViewGarage row in an open garage holding one car of model 0, with a net that the test
// answers by hand. The row is added and initialised here, not by a page, and its two callbacks
// only count, so a test can tell when the row was asked to hide and when to come back.
class ViewCarTest : public GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        MakeNet();
        // A flag takes the place of the info bar. The lambda holds this fixture, so the hook is
        // good only while the fixture lives.
        GarageFrontEnd::ShowPlayerInfoPanelHook = [this](bool show) { infoBarShown = show; };
        Open(PlayerWithCars({0}), GarageUIType::ShowMyCar);
        row = main->AddComponent<ViewGarage>();
        row->baseInit([this] { ++rowHidden; }, [this] { ++rowBack; });
    }
    static engine::NetOutgoingMessage CarReply(const CarBaseData& car) {
        engine::NetOutgoingMessage m = ReplyMessage(NetMessage::ResponseCarBaseData);
        // The body is the JSON of an optional car, so the optional wrapper has to stay although a
        // car is always given.
        m.Write(engine::ToJson(std::optional<CarBaseData>(car)));
        return m;
    }
    // Real time moves on with the frames.
    void Wait(double seconds) {
        // Steps of 0.5 s, so Wait(2.5) runs about five frames and may overshoot by less than one.
        // The loop ends only because the frames move real time on.
        const double until = engine::Time::realtimeSinceStartup() + seconds;
        while (engine::Time::realtimeSinceStartup() < until) Frames(1, 0.5);
    }
    GameObject* View() const { return UI("ViewCarUI"); }

    ViewGarage* row = nullptr;
    int rowHidden = 0, rowBack = 0;
    bool infoBarShown = true;
};

TEST_F(ViewCarTest, AVisitedCarIsKeptForThirtySeconds) {
    CarBaseData visited = CarUtility::GetDefaultCarBaseData(4);
    visited.playerName = "Rocket";
    row->OnVisit(77, 2);
    auto request = TakeRequest();
    ASSERT_TRUE(request);
    Request r = Read(*request);
    EXPECT_EQ(r.type, NetMessage::RequestCarBaseData);
    EXPECT_EQ(r.body.ReadUInt32(), 77u);
    EXPECT_EQ(r.body.ReadByte(), 2);
    ASSERT_TRUE(Reply(CarReply(visited)));
    EXPECT_EQ(ShownModel(), 4);
    ViewCarUI::GetInstance()->Return();

    // The kept car's age counts from the reply: 29 s and 2.5 s make 31.5 s, past the limit. Had
    // the second visit renewed it, the age would be 2.5 s and the last request would not go out.
    Wait(29);
    row->OnVisit(77, 2);
    EXPECT_FALSE(TakeRequest()) << "29 s later the kept car is shown";
    EXPECT_EQ(ShownModel(), 4);
    ViewCarUI::GetInstance()->Return();
    Wait(2.5);
    row->OnVisit(77, 2);
    EXPECT_TRUE(TakeRequest()) << "past 30 s it is asked for again";
}

TEST_F(ViewCarTest, TheReplyGoesToTheRowThatAskedLast) {
    auto* other = main->AddComponent<ViewGarage>();
    other->baseInit(nullptr, nullptr);
    row->OnVisit(1, 0);
    TakeRequest();
    other->OnVisit(2, 0);
    TakeRequest();
    // The reply carries just the car, with nothing that names a row, so the row that asked last
    // gets it.
    ASSERT_TRUE(Reply(CarReply(CarUtility::GetDefaultCarBaseData(5))));
    EXPECT_FALSE(row->lastGetCarBaseData);
    ASSERT_TRUE(other->lastGetCarBaseData);
    EXPECT_EQ(other->lastGetCarBaseData->carIndex, 5);

    engine::DestroyImmediate(other);
    EXPECT_TRUE(Reply(CarReply(CarUtility::GetDefaultCarBaseData(6))))
        << "a late reply whose row is gone changes nothing";
    EXPECT_EQ(ShownModel(), 5);
}

TEST_F(ViewCarTest, TheViewPutsTheOwnCarAsideTitlesTheVisitAndRestoresEverything) {
    ASSERT_EQ(ShownModel(), 0);
    engine::Ref<GameObject> own = garage->currentShowedCar;
    // Set beforehand, so that both the switching off during the visit and the return to true can
    // be seen.
    orbit->animForUI = true;
    CarBaseData visited = CarUtility::GetDefaultCarBaseData(2);
    visited.playerName = "";
    row->SetCarBaseData(visited);
    EXPECT_EQ(rowHidden, 1);
    EXPECT_TRUE(Visible(View()));
    EXPECT_EQ(ShownModel(), 2);
    EXPECT_FALSE(own->activeSelf());
    EXPECT_EQ(TextOf(View(), "GarageTitleText"), "Nameless racer's garage") << "the default name for an unnamed car";
    EXPECT_FLOAT_EQ(orbit->offset.y, 0.25f);
    EXPECT_FALSE(orbit->animForUI);
    EXPECT_FALSE(infoBarShown);
    EXPECT_FALSE(BGUI::Instance->gameObject().activeSelf());
    EXPECT_TRUE(garage->mCanSwipeCar);

    Press(UI("ReturnButton", View()));
    Frames(1);
    EXPECT_FALSE(Visible(View()));
    EXPECT_EQ(garage->currentShowedCar, own);
    EXPECT_TRUE(own->activeSelf());
    EXPECT_EQ(ShownModel(), 0);
    EXPECT_FLOAT_EQ(orbit->offset.y, 0);
    EXPECT_TRUE(orbit->animForUI);
    EXPECT_TRUE(infoBarShown);
    EXPECT_TRUE(BGUI::Instance->gameObject().activeSelf());
    EXPECT_EQ(rowBack, 1);
    ViewCarUI::GetInstance()->Return();
    Frames(1);
    EXPECT_EQ(garage->currentShowedCar, own) << "leaving again keeps the own car";

    visited.playerName = "Rocket";
    row->SetCarBaseData(visited);
    EXPECT_EQ(TextOf(View(), "GarageTitleText"), "Rocket's garage");
}

} // namespace
