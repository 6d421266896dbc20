// The tuning screen: pending changes previewed on the show car, priced, confirmed and sent (108),
// the reply keeping or undoing them; the part rows and their unlocking (127); the paint targets.
#include "tests/game/garage/GarageTest.h"

#include "engine/json/Json.h"
#include "engine/net/NetOutgoingMessage.h"
#include "engine/render/Material.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/RewardType.h"
#include "game/garage/CarPaintUI.h"
#include "game/garage/GarageAllCarsUI.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageTuneUI.h"
#include "game/garage/GarageUI.h"
#include "game/garage/TuneItemButton.h"
#include "game/protocol/NetMessage.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"

using namespace DevAroridi;
using engine::GameObject;

namespace {

// Fixture that reaches the tuning screen the way a player does and then drives it by clicks. The
// tests compare three things: the stored record through Stored(), the show car's own data through
// garage->thisCar, and the request taken from the net. OpenTuning has to run first in each test,
// because it fills in tune and tunedStockWheel, which the other helpers and checks rely on.
class GarageTuneTest : public GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        MakeNet();
    }
    // A player with two cars; the second (model 2) is tuned. It owns wheels {10, stock}, spoilers
    // {2, 0}, hood 0 and both under-lights.
    void OpenTuning() {
        PlayerData player = PlayerWithCars({0, 2});
        OwnedCarParts& parts = player.OwnCars[1].ownCarParts;
        // Read from the record before the wheel list is replaced, so the car still owns the wheel
        // it drives on and no test needs to know its number. Wheel 10 goes in front because the
        // wheel row starts with the first owned wheel.
        tunedStockWheel = player.OwnCars[1].playerCarBaseData.usedWheel;
        parts.wheels = {10, tunedStockWheel};
        parts.Spoilers = {2, 0};
        parts.UnderLights = {0, 1};
        // The price check asks GetTunePrice for level 3, so this value and that call have to
        // change together.
        player.OwnCars[1].playerCarBaseData.GhostLevel = 3;
        Open(player, GarageUIType::AllCars);
        // The slot is clicked before TuneCar is pressed, so that the screen opens on OwnCars[1],
        // the car that Stored() reads.
        GarageAllCarsUI::Instance->allCarSlots.at(1)->GetComponent<GarageCarSlot>()->OnClick();
        Press(UI("TuneCar", Screen("AllCars")));
        ASSERT_TRUE(Visible(Screen("TuneUI")));
        // Handed over through a member, because the ASSERT macros above can only be used in a
        // function returning void.
        tune = GarageTuneUI::Instance;
    }
    // Gives a reference into the player's record, looked up anew at each call. Tests can therefore
    // see what a reply did to the record, and can also edit it, as the paint test does when it
    // clears two paints.
    CarBaseData& Stored() { return Player().OwnCars[1].playerCarBaseData; }
    GameObject* Confirm() const { return Screen("ConfirmTune"); }
    // The part numbers in row order with repeats kept, so a comparison checks order and count as
    // well as content. Rows whose object is gone are skipped.
    std::vector<int> RowParams() const {
        std::vector<int> params;
        for (const auto& item : tune->tuneItems)
            if (item) params.push_back(item->GetComponent<TuneItemButton>()->Param);
        return params;
    }
    // Returns the first row with this number, or null when there is none. If the custom wheel list
    // repeated 10, Item(10) would still be the owned wheel at the front of the row.
    TuneItemButton* Item(int param) const {
        for (const auto& item : tune->tuneItems)
            if (item && item->GetComponent<TuneItemButton>()->Param == param)
                return item->GetComponent<TuneItemButton>();
        return nullptr;
    }
    void ClickTab(TuneType type) {
        for (auto* tab : GameObject::FindObjectsOfType<TunePartsTypeButton>())
            if (tab->type == type) tab->OnClick();
    }
    // Paying takes two steps: Confirm only opens the dialog, and OnOK is what lets the request go
    // out. Calls to TakeRequest therefore come after this helper.
    void ConfirmAndPay() {
        Press(Confirm());
        ASSERT_TRUE(ActionConfirmUI::Instance && ActionConfirmUI::Instance->gameObject().activeSelf());
        ActionConfirmUI::Instance->OnOK();
    }
    // A refusal is the flag alone, so the car and gold passed along with false are ignored. An
    // accepted reply continues with the car as JSON and then the gold, and this order has to match
    // the order in which the game reads them.
    static engine::NetOutgoingMessage TuneReply(bool ok, const std::optional<CarBaseData>& car, uint32_t gold) {
        engine::NetOutgoingMessage m = ReplyMessage(NetMessage::ResponseTuneCar);
        m.Write(ok);
        if (ok) {
            m.Write(engine::ToJson(car));
            m.Write(gold);
        }
        return m;
    }

    GarageTuneUI* tune = nullptr;
    uint8_t tunedStockWheel = 0;
};

// Calls OnTuneCar directly, without the part rows, so that any type and part can be tried. The
// cases share one screen and nothing is cancelled between them, so each one also checks that the
// buttons drop the state left by the case before.
TEST_F(GarageTuneTest, WhatMayBeConfirmedAndItsPrice) {
    OpenTuning();
    EXPECT_EQ(ShownModel(), 2);
    EXPECT_NE(garage->thisCar->GetCarBaseData().carPaint, std::nullopt);
    struct Case {
        TuneType type;
        // The type of the value matters here: paints travel as CarPaint, part numbers as a byte
        // and the decal as std::monostate. This is why the table writes uint8_t{10} and not a bare
        // 10.
        TuneParam param;
        bool confirmable;
    };
    // Paints and the decal may be confirmed whatever their value, while a part has to be owned and
    // not already in use. Spoiler 2 passes because OpenTuning gave it to the car and spoiler 0 is
    // mounted. Both under-lights are owned, yet only 1 passes.
    const std::vector<Case> cases = {
        {TuneType::Paint, *Stored().carPaint, true}, // even the stored paint
        {TuneType::WheelHubPaint, CarPaint{}, true}, {TuneType::UnderLightColor, CarPaint{}, true},
        {TuneType::Decal, std::monostate{}, true},   {TuneType::Wheel, uint8_t{10}, true},
        {TuneType::Wheel, tunedStockWheel, false}, // the one in use
        {TuneType::Wheel, uint8_t{11}, false},     // not owned
        {TuneType::Spoiler, uint8_t{2}, true},       {TuneType::Hood, uint8_t{1}, false},
        {TuneType::UnderLight, uint8_t{1}, true},    {TuneType::UnderLight, uint8_t{0}, false},
        {TuneType::CarBody, uint8_t{1}, false},
    };
    // Worked out once, for paint at level 3, and compared in all twelve cases. The test thus also
    // requires that neither the type nor a refusal changes the price shown.
    const std::string price = std::to_string(CommonUtility::GetTunePrice(3, TuneType::Paint));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type));
        tune->OnTuneCar(c.type, c.param);
        EXPECT_EQ(Visible(Confirm()), c.confirmable);
        EXPECT_EQ(Visible(Screen("CancelTune")), c.confirmable);
        EXPECT_EQ(returnShown, !c.confirmable) << "Return gives way to Confirm and Cancel";
        EXPECT_EQ(TextOf(Confirm(), "MoneyCost"), price) << "priced in every case";
    }
    // The decal counts as paint and the spoiler as a part. Going from one to the other checks that
    // the picture on the Confirm button follows the latest change.
    tune->OnTuneCar(TuneType::Decal, std::monostate{});
    EXPECT_TRUE(Visible(UI("ImagePaint", Confirm())));
    EXPECT_FALSE(Visible(UI("ImageTune", Confirm())));
    tune->OnTuneCar(TuneType::Spoiler, uint8_t{2});
    EXPECT_TRUE(Visible(UI("ImageTune", Confirm())));
}

TEST_F(GarageTuneTest, ThePartRowsListWhatTheCarOwnsAndWhatTheModelOffers) {
    OpenTuning();
    Press(UI("TunePartsItem", Screen("TuneUI")));
    ASSERT_TRUE(Visible(Screen("TunePartsUI")));
    std::vector<int> wheels = {10};
    // The custom list is appended unfiltered: a list of 10 and 11 would give 10, 10, 11. The owned
    // stock wheel gets no row of its own from being owned.
    for (int32_t w : ConfigFileManager::Instance().GetCustomWheelsList()) wheels.push_back(w);
    EXPECT_EQ(RowParams(), wheels) << "the first owned wheel, then the custom list, repeats kept";

    ClickTab(TuneType::Spoiler);
    // The spoiler row follows the configuration of model 2 and not what the car owns, numbered
    // from 0. The checks below use Item(1) and Item(2), so the model needs at least three
    // spoilers.
    const size_t spoilers = CarUtility::GetCarConfigByCarIndex(2).SpoilerPartsConfig.size();
    std::vector<int> expected;
    for (size_t i = 0; i < spoilers; ++i) expected.push_back(static_cast<int>(i));
    EXPECT_EQ(RowParams(), expected);
    ASSERT_NE(Item(0), nullptr);
    EXPECT_TRUE(Item(0)->usedMark->activeSelf()) << "the spoiler in use";
    EXPECT_FALSE(Visible(UI("unlockText", &Item(2)->gameObject()))) << "owned";
    EXPECT_TRUE(Visible(UI("unlockText", &Item(1)->gameObject())));
    // The text shows the configured level plus one: a returned 4 reads "level 5".
    EXPECT_EQ(TextOf(&Item(1)->gameObject(), "unlockText"),
              "Unlocks at level " + std::to_string(CommonUtility::GetTunePartUnlockLevel(TuneType::Spoiler, 1) + 1));

    ClickTab(TuneType::UnderLight);
    EXPECT_EQ(RowParams(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(Visible(UI("Light1", &Item(1)->gameObject())));
    EXPECT_FALSE(Visible(UI("Light0", &Item(1)->gameObject())));

    // Part pictures come from the model-to-image renderer, one a frame (the rows shown before
    // queued theirs first).
    ClickTab(TuneType::Hood);
    // The wheel, spoiler and under-light rows queued their pictures earlier and use up frames
    // first. The count has to exceed all pictures waiting, so longer rows may need more frames.
    Frames(30);
    EXPECT_NE(Item(0)->RenderTextureImage->texture(), nullptr);
}

TEST_F(GarageTuneTest, APartIsPreviewedOnTheShowCarAndATabClickOrCancelUndoesIt) {
    OpenTuning();
    Press(UI("TunePartsItem", Screen("TuneUI")));
    // Wheel 11 has a row only through the custom wheel list, as the car does not own it. Without
    // that entry Item would return null here.
    Item(11)->OnClick(); // not owned: previewed all the same
    EXPECT_EQ(garage->thisCar->GetCarBaseData().usedWheel, 11);
    EXPECT_EQ(Stored().usedWheel, tunedStockWheel) << "the stored car is untouched";
    EXPECT_FALSE(Visible(Confirm()));
    EXPECT_TRUE(Visible(UI("UnlockTunePart", Screen("TunePartsUI"))));
    EXPECT_EQ(TextOf(UI("UnlockTunePart", Screen("TunePartsUI")), "MoneyCost"),
              std::to_string(CommonUtility::GetTunePartUnlockPrice(TuneType::Wheel, 11)));

    ClickTab(TuneType::Hood);
    EXPECT_EQ(garage->thisCar->GetCarBaseData().usedWheel, tunedStockWheel) << "a tab click undoes the preview";

    ClickTab(TuneType::Wheel);
    Item(10)->OnClick();
    ASSERT_TRUE(Visible(Confirm()));
    // Held as a Ref because it turns false once its object is destroyed, which a raw pointer could
    // not show. The frame after the press lets the old car go before the check.
    engine::Ref<GameObject> previewed = garage->currentShowedCar;
    Press(Screen("CancelTune"));
    Frames(1);
    EXPECT_FALSE(previewed) << "cancel rebuilds the show car";
    EXPECT_EQ(garage->thisCar->GetCarBaseData().usedWheel, tunedStockWheel);
    EXPECT_FALSE(Visible(Confirm()));
}

TEST_F(GarageTuneTest, AConfirmedPartIsSentAndTheRepliesKeepOrUndoIt) {
    OpenTuning();
    Press(UI("TunePartsItem", Screen("TuneUI")));
    Item(10)->OnClick();
    ConfirmAndPay();
    auto request = TakeRequest();
    ASSERT_TRUE(request);
    // Each read moves on through the body, so the checks have to follow the order sent: slot,
    // type, part as text, then the video flag. The part is the string "10" and not a byte.
    Request r = Read(*request);
    EXPECT_EQ(r.type, NetMessage::RequestTuneCar);
    EXPECT_EQ(r.body.ReadByte(), 1) << "the car's slot";
    EXPECT_EQ(r.body.ReadByte(), static_cast<uint8_t>(TuneType::Wheel));
    EXPECT_EQ(r.body.ReadString(), "10");
    EXPECT_FALSE(r.body.ReadBoolean()) << "not paid by a video";
    EXPECT_TRUE(Item(10)->usedMark->activeSelf()) << "marked as used at once";

    // Refused: the show car is built again from the stored record.
    engine::Ref<GameObject> previewed = garage->currentShowedCar;
    ASSERT_TRUE(Reply(TuneReply(false, std::nullopt, 0)));
    Frames(1);
    EXPECT_FALSE(previewed);
    EXPECT_EQ(garage->thisCar->GetCarBaseData().usedWheel, tunedStockWheel);

    // Accepted: the store takes the server's car and the preview stays.
    Item(10)->OnClick();
    ConfirmAndPay();
    ASSERT_TRUE(TakeRequest());
    // Taken after the confirmation, so the comparison below proves that an accepted change keeps
    // the very same object. After a refusal the old one had to be gone.
    previewed = garage->currentShowedCar;
    // A copy, so the store still holds the stock wheel until the reply arrives. The wheel 10 found
    // there afterwards can only come from the message.
    CarBaseData tuned = Stored();
    tuned.usedWheel = 10;
    ASSERT_TRUE(Reply(TuneReply(true, tuned, 777)));
    Frames(1);
    EXPECT_EQ(garage->currentShowedCar, previewed);
    EXPECT_EQ(Stored().usedWheel, 10);
    EXPECT_EQ(Player().Gold, 777u);
    EXPECT_FALSE(Visible(Confirm()));
}

TEST_F(GarageTuneTest, AnUnlockedPartIsChosenAgainAndCanBeConfirmedAtOnce) {
    OpenTuning();
    Press(UI("TunePartsItem", Screen("TuneUI")));
    Item(11)->OnClick();
    Press(UI("UnlockTunePart", Screen("TunePartsUI")));
    ActionConfirmUI::Instance->OnOK();
    auto request = TakeRequest();
    ASSERT_TRUE(request);
    Request r = Read(*request);
    EXPECT_EQ(r.type, NetMessage::RequestBuyItem);
    EXPECT_EQ(r.body.ReadInt32(), static_cast<int32_t>(RewardType::WheelPart));
    EXPECT_EQ(r.body.ReadInt32(), 11);
    EXPECT_EQ(r.body.ReadByte(), 1);

    // The reply carries the whole car, here a local copy of the stored one with wheel 11 added.
    // The store itself is not touched, so ownership arrives only through the reply.
    PlayerCarData bought = Player().OwnCars[1];
    bought.ownCarParts.wheels.push_back(11);
    engine::NetOutgoingMessage reply = ReplyMessage(NetMessage::ResponseBuyItem);
    reply.Write(true);
    // The braces and casts fix how many bytes each field takes. A wider or narrower type would
    // shift every field after it for the reader.
    reply.Write(uint8_t{1});
    reply.Write(engine::ToJson(std::optional<PlayerCarData>(bought)));
    reply.Write(uint32_t{500});
    reply.Write(uint8_t{50});
    reply.Write(static_cast<int32_t>(RewardType::WheelPart));
    ASSERT_TRUE(Reply(reply));
    // Item(11) is not clicked a second time: the reply alone has to choose the part again and swap
    // the unlock button for Confirm.
    EXPECT_TRUE(Visible(Confirm()));
    EXPECT_FALSE(Visible(UI("UnlockTunePart", Screen("TunePartsUI"))));
    EXPECT_FALSE(Visible(UI("unlockText", &Item(11)->gameObject())));
}

TEST_F(GarageTuneTest, ReturnLeadsBackTheWayThePlayerCame) {
    OpenTuning();
    Press(UI("PaintItem", Screen("TuneUI")));
    ASSERT_TRUE(returnShown && returnAction);
    returnAction();
    EXPECT_TRUE(Visible(UI("TuneTypes", Screen("TuneUI")))) << "from a panel back to the tune menu";
    // Checked again because the step back to the menu has to leave an action of its own, this one
    // leading to the car list.
    ASSERT_TRUE(returnAction);
    returnAction();
    EXPECT_TRUE(Visible(Screen("AllCars")));
    EXPECT_EQ(UISlot::LastSelectGarageCarSlot->GetComponent<GarageCarSlot>()->CarPosIndex, 1) << "the tuned car's slot";

    // From a main-menu shortcut the panel's Return goes to the main menu (the front end's default).
    garageUI->Show(GarageUIType::TuneCar);
    // Set before OnChangeCarParts, which opens the panel and decides what Return does. An empty
    // action with Return still shown stands for the default.
    GarageTuneUI::Instance->IsTuneBackToMainUI = true;
    GarageTuneUI::Instance->OnChangeCarParts();
    EXPECT_TRUE(returnShown);
    EXPECT_FALSE(returnAction);
}

TEST_F(GarageTuneTest, PaintIsPreviewedOnTheTargetChosenAndTheTargetsStartFromTheStoredOrDefaultPaint) {
    OpenTuning();
    // Both paints are cleared before the panel opens, so the wheel and under-light targets have to
    // fall back on their defaults. The body keeps its stored paint, which covers the other branch.
    Stored().WheelHubPaint.reset();
    Stored().UnderLightColor.reset();
    Press(UI("PaintItem", Screen("TuneUI")));
    CarPaintUI* picker = CarPaintUI::Instance;
    ASSERT_TRUE(Visible(&picker->gameObject()));
    EXPECT_EQ(picker->carPaint, CarUtility::CopyCarPaint(*Stored().carPaint)) << "the body target first";

    picker->rSlider->set_value(0);
    picker->gSlider->set_value(0);
    EXPECT_TRUE(Visible(Confirm()));
    EXPECT_EQ(garage->thisCar->BodyMaterial->GetColor("_Color").g, 0) << "the show car shows the colour";
    // Shows that the preview left the record alone. It needs a stored body paint with some green
    // in it, otherwise the zero on the show car would prove nothing either.
    EXPECT_NE(Stored().carPaint->G, 0);

    Press(UI("PaintWheel", Screen("PaintUI")));
    EXPECT_EQ(picker->carPaint, (CarPaint{50, 50, 50, 255, 180}));
    EXPECT_FALSE(Visible(Confirm())) << "a new target starts with no pending change";
    Press(UI("UnderLightColor", Screen("PaintUI")));
    EXPECT_EQ(picker->carPaint, (CarPaint{0, 255, 0, 255, 0}));
    // A slider runs from 0 to 1 and the paint from 0 to 255. Full blue on the default green (0,
    // 255, 0) gives (0, 255, 255), the colour expected in the request.
    picker->bSlider->set_value(1);
    ConfirmAndPay();
    auto request = TakeRequest();
    ASSERT_TRUE(request);
    Request r = Read(*request);
    r.body.ReadByte();
    EXPECT_EQ(r.body.ReadByte(), static_cast<uint8_t>(TuneType::UnderLightColor));
    EXPECT_EQ(engine::FromJson<CarPaint>(r.body.ReadString()), (CarPaint{0, 255, 255, 255, 0}));
}

} // namespace
