// The car slots and the dealer, driven through their buttons.
#include "tests/game/garage/GarageTest.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/json/Json.h"
#include "engine/net/NetBuffer.h"
#include "engine/net/NetOutgoingMessage.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/data/CommonUtility.h"
#include "game/garage/CarPaintUI.h"
#include "game/garage/GarageAllCarsUI.h"
#include "game/garage/GarageCreateCarUI.h"
#include "game/garage/GarageFrontEnd.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageUI.h"
#include "game/protocol/NetMessage.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/MessageTextManager.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"

using namespace DevAroridi;
using engine::GameObject;

namespace {

// Tests run through a chain: Open puts a player record in place and shows one garage screen, Press
// works a control found by name, and the checks then read the screen, the record and whatever
// TakeRequest hands back. Screens are singletons, so the helpers look them up at each call and
// hold no pointers.
class CarSlotsTest : public GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        MakeNet();
    }
    GameObject* AllCars() const { return Screen("AllCars"); }
    GameObject* Dealer() const { return Screen("CreateCarUI"); }
    // The index is the place in the slot list, not the car's model. at throws on an index past the
    // end, so a missing slot fails the test at once.
    GarageCarSlot* Slot(size_t i) const {
        return GarageAllCarsUI::Instance->allCarSlots.at(i)->GetComponent<GarageCarSlot>();
    }
};

TEST_F(CarSlotsTest, ACarOwnedIsOneSlotSelectedAndInUseWithTheAddTileAfterIt) {
    Open(PlayerWithCars({0}), GarageUIType::AllCars);
    ASSERT_TRUE(Visible(AllCars()));
    // Fatal, because Slot(0) just below needs the entry to exist.
    ASSERT_EQ(GarageAllCarsUI::Instance->allCarSlots.size(), 1u);
    GarageCarSlot* slot = Slot(0);
    EXPECT_TRUE(slot->usedMark->activeSelf());
    EXPECT_EQ(UISlot::LastSelectGarageCarSlot.Get(), slot) << "selected";
    EXPECT_FALSE(slot->useButton->activeSelf()) << "the driven car has no Use button";
    EXPECT_EQ(slot->text->text(), "Piccolo 1.4");
    EXPECT_EQ(TextOf(&slot->gameObject(), "CarLevelText"), "LVL1");
    EXPECT_EQ(TextOf(&slot->gameObject(), "CarPowerText"), "Power 200");
    EXPECT_EQ(ShownModel(), 0);
    GameObject* add = UI("AddCarTemplate", AllCars());
    // The tile's place is compared with the parent's child count, not with the number of slots,
    // because the parent may hold other children as well.
    EXPECT_EQ(add->transform().GetSiblingIndex(), add->transform().parent()->childCount() - 1);
    EXPECT_TRUE(returnShown);
    EXPECT_FALSE(returnAction) << "the default Return: back to the main menu";

    // The slot's picture comes in a frame later.
    EXPECT_FALSE(slot->RenderTextureImage->gameObject().activeSelf());
    // The inactive check just above has to run before any frame does. After two frames the picture
    // must be both shown and backed by a texture.
    Frames(2);
    EXPECT_TRUE(slot->RenderTextureImage->gameObject().activeSelf());
    EXPECT_NE(slot->RenderTextureImage->texture(), nullptr);

    // The add tile works as a way into the dealer, and the two screens replace each other.
    Press(add);
    EXPECT_TRUE(Visible(Dealer()));
    EXPECT_FALSE(Visible(AllCars()));
}

TEST_F(CarSlotsTest, SelectingShowsACarAndOnlyUseMakesItTheDrivenOne) {
    // Models 0 and 2 are chosen so that place and model differ for the second car: it is place 1
    // but model 2. A mix-up of the two would show in the checks below.
    Open(PlayerWithCars({0, 2}), GarageUIType::AllCars);
    ASSERT_EQ(GarageAllCarsUI::Instance->allCarSlots.size(), 2u);
    GarageCarSlot* second = Slot(1);
    Press(&second->gameObject());
    EXPECT_EQ(ShownModel(), 2);
    EXPECT_EQ(Player().LastSelectedCar, 0);
    // This also establishes that no request is waiting, so the one taken after the Use button must
    // come from that press.
    EXPECT_FALSE(TakeRequest()) << "selecting sends nothing";
    ASSERT_TRUE(second->useButton->activeSelf());

    int notified = 0;
    // Subscribed after Open and after the selection, so that the count covers the Use press alone.
    GameDataManager::Instance().PlayerDataChanged.Subscribe(main, [&] { ++notified; });
    Press(second->useButton.Get());
    // The record changes at once: no reply is given in this test, so the driven car does not wait
    // for the server.
    EXPECT_EQ(Player().LastSelectedCar, 1);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(second->usedMark->activeSelf());
    EXPECT_FALSE(Slot(0)->usedMark->activeSelf());
    // Taking the request also empties the way for the last check, which expects nothing new.
    auto request = TakeRequest();
    ASSERT_TRUE(request);
    Request h = Read(*request);
    EXPECT_EQ(h.type, NetMessage::UseThisCar);
    // The byte is the car's place in the owned list, 1, and not its model, 2.
    EXPECT_EQ(h.body.ReadByte(), 1);

    // Called directly because the driven car's Use button is hidden. The method itself has to
    // notice that the car is already in use.
    second->OnUseThisSlot();
    EXPECT_FALSE(TakeRequest()) << "the driven car again: nothing is sent";
}

TEST_F(CarSlotsTest, TheTunedCarStaysSelectedAndAFreshVisitSelectsTheDrivenCar) {
    PlayerData player = PlayerWithCars({0, 2, 4});
    // LastSelectedCar is a place in the list: place 2 of models 0, 2, 4 is model 4, which is what
    // the first check expects.
    player.LastSelectedCar = 2;
    Open(player, GarageUIType::AllCars);
    EXPECT_EQ(ShownModel(), 4) << "the driven car";

    // A place handed in before Show wins over the driven car: place 1 selects the second slot and
    // shows model 2, while LastSelectedCar is still 2.
    GarageAllCarsUI::Instance->InitCurrentCarPos(1); // what the tuning screen hands back
    garageUI->Show(GarageUIType::AllCars);
    EXPECT_EQ(UISlot::LastSelectGarageCarSlot.Get(), Slot(1));
    EXPECT_EQ(ShownModel(), 2);

    // Going by way of another screen closes this one. Nothing is handed in this time, so the
    // selection falls back to the driven car at place 2.
    garageUI->Show(GarageUIType::TuneCar);
    garageUI->Show(GarageUIType::AllCars);
    EXPECT_EQ(UISlot::LastSelectGarageCarSlot.Get(), Slot(2)) << "the screen forgot its choice when it closed";
}

TEST_F(CarSlotsTest, TheDealerStepsThroughTheModelsNotOwnedInTheirStockPaint) {
    // Owning model 1 leaves 0, 2, 3, 4, 5, 6 and 7 for sale. The gap sits right after the first
    // model, so a single step is enough to test the skipping.
    Open(PlayerWithCars({1}), GarageUIType::CreateCar);
    ASSERT_TRUE(Visible(Dealer()));
    EXPECT_TRUE(returnShown) << "an owner can go back";
    ASSERT_TRUE(returnAction);
    GameObject* next = UI("NextCar", Dealer());
    GameObject* previous = UI("PreviousCar", Dealer());
    EXPECT_EQ(ShownModel(), 0);
    // The paint is compared with the model's own configuration, so the check holds if the stock
    // colour is changed there.
    EXPECT_EQ(garage->thisCar->GetCarBaseData().carPaint, CarUtility::GetCarConfigByCarIndex(0).StockCarPaint);
    EXPECT_TRUE(Visible(next));
    // Model 0 is the first for sale, so there is nothing before it.
    EXPECT_FALSE(Visible(previous));
    EXPECT_EQ(TextOf(Dealer(), "CarNameText"), "Piccolo 1.4");
    EXPECT_EQ(TextOf(Dealer(), "CarPowerText"), "Power 200 HP");
    EXPECT_EQ(TextOf(Dealer(), "CarDriveTypeText"), "Front-wheel drive");
    EXPECT_EQ(TextOf(UI("CreateCar", Dealer()), "MoneyCost"), "2000");
    EXPECT_TRUE(Visible(UI("CarPaintUI", &garageUI->gameObject()))) << "the colour picker comes with the dealer";

    Press(next);
    EXPECT_EQ(ShownModel(), 2) << "the owned model is skipped";
    EXPECT_TRUE(Visible(previous));
    // Five steps lead from model 2 to model 7. The other five presses come after the end and must
    // neither wrap round nor run past the list.
    for (int i = 0; i < 10; ++i) Press(next);
    EXPECT_EQ(ShownModel(), 7);
    EXPECT_FALSE(Visible(next));
    EXPECT_TRUE(Visible(previous));

    // The stored action stands in for a press on Return, and for an owner it leads to the car
    // slots.
    returnAction();
    EXPECT_TRUE(Visible(AllCars()));
    EXPECT_FALSE(Visible(UI("CarPaintUI", &garageUI->gameObject()))) << "the picker goes with the dealer";
}

TEST_F(CarSlotsTest, WithOneModelLeftOnlyPreviousShowsAndItOnlyClicks) {
    // Model 7 is the whole list here, so it is first and last at once. NextCar hides as it does at
    // the end of a longer list, and PreviousCar stays although a press has nowhere to go.
    Open(PlayerWithCars({0, 1, 2, 3, 4, 5, 6}), GarageUIType::CreateCar);
    EXPECT_EQ(ShownModel(), 7);
    GameObject* previous = UI("PreviousCar", Dealer());
    EXPECT_FALSE(Visible(UI("NextCar", Dealer())));
    EXPECT_TRUE(Visible(previous));
    Press(previous);
    EXPECT_EQ(ShownModel(), 7);
}

TEST_F(CarSlotsTest, APlayerWhoOwnsEveryModelHasNothingToBuy) {
    Open(PlayerWithCars({0, 1, 2, 3, 4, 5, 6, 7}), GarageUIType::CreateCar);
    // -1 stands for no car on show.
    EXPECT_EQ(ShownModel(), -1);
    EXPECT_FALSE(Visible(UI("CreateCar", Dealer())));
    EXPECT_FALSE(Visible(UI("NextCar", Dealer())));
    EXPECT_FALSE(Visible(UI("PreviousCar", Dealer())));
    // The button is hidden, so the handler is called directly: with no model to buy it must return
    // without sending.
    GarageCreateCarUI::Instance->OnCreateCar();
    EXPECT_FALSE(TakeRequest());
}

TEST_F(CarSlotsTest, TheFirstCarIsBoughtAtOnceInThePaintChosenAndWithoutTheTypedName) {
    int guideStep = -1;
    // Set before Open, because the guide step is reported while the dealer opens. The starting -1
    // tells a hook that was not called from one called with step 5.
    GarageFrontEnd::ShowRookieGuideHook = [&](int step, GameObject*, bool) { guideStep = step; };
    // 5000 gold covers the 2000 that model 0 costs, so lack of money cannot be what stops the
    // purchase.
    Open(PlayerWithCars({}, 5000), GarageUIType::CreateCar);
    EXPECT_FALSE(returnShown) << "a new player cannot leave the dealer";
    EXPECT_EQ(guideStep, 5);
    // A name is typed on purpose, so that the empty string read from the request below proves it
    // was left out.
    UI("InputFieldForCarName", Dealer())->GetComponent<engine::InputField>()->set_text("Speedy");
    CarPaintUI::Instance->carPaint = CarPaint{10, 20, 30, 255, 40};
    // The new values reach the show car through this call, so the paint has to be set first.
    CarPaintUI::Instance->UpdateCarPaint();
    EXPECT_NE(garage->thisCar->BodyMaterial->GetColor("_Color"), engine::Color(0, 0, 0, 0));

    Press(UI("CreateCar", Dealer()));
    // The instance may be null if the dialogue has not been made, and that counts as not shown.
    EXPECT_FALSE(ActionConfirmUI::Instance && ActionConfirmUI::Instance->gameObject().activeSelf())
        << "no confirmation";
    auto request = TakeRequest();
    ASSERT_TRUE(request);
    Request h = Read(*request);
    EXPECT_EQ(h.type, NetMessage::RequestCreateCar);
    // Reads move through the body, so their order and widths must match how it was written: a
    // 16-bit model, the name, the paint as JSON, then a boolean.
    EXPECT_EQ(h.body.ReadUInt16(), 0);
    EXPECT_EQ(h.body.ReadString(), "") << "the typed name is not sent";
    EXPECT_EQ(engine::FromJson<CarPaint>(h.body.ReadString()), (CarPaint{10, 20, 30, 255, 40}));
    EXPECT_TRUE(h.body.ReadBoolean());
}

// The paint panel shows with the dealer and takes the bottom of the screen: every control of the
// dealer must stay where a tap reaches it.
TEST_F(CarSlotsTest, EveryDealerControlTakesATapBesideThePaintPanel) {
    Open(PlayerWithCars({}, 100000), GarageUIType::CreateCar);
    ASSERT_TRUE(Visible(UI("CarPaintUI")));
    // A player without cars starts at model 0, where PreviousCar is hidden. One step on gives both
    // arrows a neighbour to lead to.
    GarageCreateCarUI::Instance->NextCar(); // both arrows shown
    // The order matters. The tap on PreviousCar goes back to model 0, where NextCar is still
    // shown, and CreateCar comes last because its tap sends the purchase checked after the loop.
    for (const char* control : {"PreviousCar", "NextCar", "InputFieldForCarName", "CreateCar"}) {
        SCOPED_TRACE(control);
        GameObject* go = UI(control, Dealer());
        ASSERT_TRUE(Visible(go));
        // Unlike Press, Click is used for its result, which tells whether the tap got to the
        // control or something lay over it.
        EXPECT_TRUE(Click(go)) << "covered";
    }
    auto request = TakeRequest();
    ASSERT_TRUE(request) << "the tap on CreateCar bought the car";
    EXPECT_EQ(Read(*request).type, NetMessage::RequestCreateCar);
}

TEST_F(CarSlotsTest, AFirstCarBeyondTheGoldSendsNothingAndSaysSo) {
    Open(PlayerWithCars({}, 100), GarageUIType::CreateCar);
    Press(UI("CreateCar", Dealer()));
    EXPECT_FALSE(TakeRequest());
    const auto& lines = MessageTextManager::Instance->allShowedMsg;
    ASSERT_FALSE(lines.empty());
    // The line names the gold that is missing: the price of 2000 less the 100 owned is 1900.
    EXPECT_EQ(lines.back().first->GetComponent<engine::Text>()->text(), "Not enough gold: 1900");
}

TEST_F(CarSlotsTest, ALaterCarIsBoughtThroughTheSpendingConfirmation) {
    Open(PlayerWithCars({0}, 50000), GarageUIType::CreateCar);
    Press(UI("CreateCar", Dealer()));
    ASSERT_TRUE(ActionConfirmUI::Instance && ActionConfirmUI::Instance->gameObject().activeSelf());
    // With model 0 owned, the dealer opens on model 1, so the dialogue must carry that model's
    // price.
    EXPECT_EQ(ActionConfirmUI::Instance->needCoin, CommonUtility::GetCarPrice(1));
    EXPECT_FALSE(TakeRequest()) << "nothing until confirmed";
    // Confirming is what sends the request. A first car skips this step and is sent straight from
    // the button.
    ActionConfirmUI::Instance->OnOK();
    auto request = TakeRequest();
    ASSERT_TRUE(request);
    Request h = Read(*request);
    EXPECT_EQ(h.type, NetMessage::RequestCreateCar);
    EXPECT_EQ(h.body.ReadUInt16(), 1);
}

} // namespace
