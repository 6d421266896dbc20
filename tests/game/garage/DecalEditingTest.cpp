// The decal editor on the real show car: placing, picking, dragging, scaling, rotating,
// deleting, the limit, locked groups, handing the list to the tuning screen, and decals that
// come back from the stored record wherever a car is built.
#include "tests/game/garage/GarageTest.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchGestures.h"
#include "engine/json/Json.h"
#include "engine/net/NetOutgoingMessage.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/data/CarConstDefine.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/LayerManager.h"
#include "game/frame/Utility.h"
#include "game/garage/DecalPaintUI.h"
#include "game/garage/DecalSystem.h"
#include "game/garage/GarageAllCarsUI.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageTuneUI.h"
#include "game/protocol/NetMessage.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/MessageTextManager.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"

using namespace DevAroridi;
using engine::GameObject;
using engine::Vector3;

namespace {

// Pictures of known aspect in group 0.
constexpr int kArrow = 4;     // 128 x 64
// Taller than wide: the longer side gets size 1 and the other follows the aspect, so 64 over 128
// gives 0.5 by 1.
constexpr int kLightning = 6; // 64 x 128
constexpr int kCircle = 2;    // 128 x 128

// Tests reach the editor through the garage's own buttons and then work mostly on DecalSystem, a
// singleton holding the decal list and the current selection. What they do there shows up in three
// places: the decal meshes on the show car, the texts and tools of the panel, and the pending
// change of the tuning screen. The orbit camera matters throughout, because placing and picking
// both start from where it looks.
class DecalEditingTest : public GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        MakeNet();
    }
    // Goes the way a player does, from the car slots to the tune menu to the decal panel, so each
    // screen is set up by the one before it. The function returns void because the ASSERT macros
    // leave the function they stand in with a plain return.
    void OpenEditor(PlayerData player = PlayerWithCars({0})) {
        Open(player, GarageUIType::AllCars);
        Press(UI("TuneCar", Screen("AllCars")));
        Press(UI("DecalItem", Screen("TuneUI")));
        editor = DecalPaintUI::Instance;
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(Visible(Screen("DecalUI")));
    }
    DecalSystem& Decals() { return DecalSystem::Instance(); }
    // Touches are handed to DecalSystem as vectors from the camera. This one points straight
    // ahead, to the spot where AddDecal places a decal.
    Vector3 View() const { return orbit->camera->transform().forward() * 1000; }
    // The queue decides the drawing order: a higher number is drawn later and so lies on top.
    static int Queue(const EditorDecal& d) {
        return d.DecalMeshObject->GetComponent<engine::MeshRenderer>()->material()->renderQueue();
    }
    // Zero means that the decal's rectangle covers no part of the body.
    static int Vertices(const EditorDecal& d) {
        return d.DecalMeshObject->GetComponent<engine::MeshFilter>()->sharedMesh()->vertexCount();
    }
    // The material carries the selection as a float: 1 while selected, 0 otherwise.
    static float Selected(const EditorDecal& d) {
        return d.DecalMeshObject->GetComponent<engine::MeshRenderer>()->material()->GetFloat("_IsSelected");
    }
    // Looks among the car's direct children and gives nullptr for a car that has no decals on it.
    static GameObject* DecalRoot(BaseCar& car) {
        for (engine::Transform* child : car.transform().children())
            if (child->gameObject().name() == "DecalRootGO") return &child->gameObject();
        return nullptr;
    }
    // The newest message is at the back. An empty list gives an empty string, because back must
    // not be called on an empty container.
    std::string LastLine() const {
        const auto& lines = MessageTextManager::Instance->allShowedMsg;
        return lines.empty() ? "" : lines.back().first->GetComponent<engine::Text>()->text();
    }

    // Null until OpenEditor has run, so a test that sets up the garage in another way cannot use
    // it.
    DecalPaintUI* editor = nullptr;
};

TEST_F(DecalEditingTest, APictureIsPlacedWhereTheCameraLooksSizedByItsAspect) {
    OpenEditor();
    EXPECT_EQ(TextOf(Screen("DecalUI"), "UsedDecalCountText"), "0/50");
    EXPECT_FLOAT_EQ(orbit->offset.y, 0.25f) << "the editor raises the look-at point";
    // The body is held still while decals are edited. The test of stored decals checks that this
    // ends with the editor.
    EXPECT_TRUE(garage->thisCar->GetRigidbody()->isKinematic());

    // The expected sizes follow from the picture: the longer side is 1, so 128 x 64 gives 1 by
    // 0.5.
    struct Case {
        int picture;
        float sizeX, sizeY;
    };
    const Case cases[] = {{kArrow, 1, 0.5f}, {kLightning, 0.5f, 1}, {kCircle, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // A picture chosen while a decal is selected can replace that decal's picture, as the test
        // of the limit shows. Dropping the selection first makes sure that each round adds a decal
        // of its own.
        Decals().DoneCurrentDecal();
        auto decal = Decals().AddDecal(0, c.picture);
        ASSERT_NE(decal, nullptr) << "the view's centre is on the car";
        EXPECT_FLOAT_EQ(decal->SizeX, c.sizeX);
        EXPECT_FLOAT_EQ(decal->SizeY, c.sizeY);
        EXPECT_GT(Vertices(*decal), 0) << "it lies on the body";
        // A new decal becomes the selection at once, without a tap.
        EXPECT_EQ(Decals().currentDecal, decal);
        EXPECT_FLOAT_EQ(Selected(*decal), 1);
    }
    const auto& list = Decals().EditorDecalList;
    ASSERT_EQ(list.size(), 3u);
    // The queue is 3100 plus the place in the list, so the three decals get 3100, 3101 and 3102.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Queue(*list[static_cast<size_t>(i)]), 3100 + i) << "later decals draw on top";
    EXPECT_FLOAT_EQ(Selected(*list[0]), 0);
    // Straight from the view: the decal's rotation is the camera's, taken into the car's frame.
    const engine::Quaternion viewOnCar =
        engine::Quaternion::Inverse(garage->thisCar->transform().rotation()) * orbit->camera->transform().rotation();
    // The inverse of the car's rotation stands on the left to take the camera's rotation out of
    // world space. Kept in the car's frame, a decal stays right when the car turns.
    EXPECT_EQ(list[2]->DecalRot, viewOnCar);

    // Through the library's picture buttons the count follows.
    Decals().DoneCurrentDecal();
    editor->InitDecalLibraryItems(ConfigFileManager::Instance().GetDecalGroups()[0]);
    GameObject* library = UI("DecalLibrary", Screen("DecalUI"));
    // Child 0 is the template the buttons are made from, so child 1 is the first picture. It
    // brings the count from three to four.
    Press(&library->transform().GetChild(1)->gameObject());
    EXPECT_EQ(TextOf(Screen("DecalUI"), "UsedDecalCountText"), "4/50");
    EXPECT_TRUE(Visible(UI("DecalEditTools", Screen("DecalUI"))));

    // A view that misses the car places nothing.
    Decals().DoneCurrentDecal();
    orbit->camera->transform().LookAt(Vector3(0, 50, 0));
    // With no surface under the view's centre the result is null, and the list must stay at four,
    // without a half-made entry.
    EXPECT_EQ(Decals().AddDecal(0, kCircle), nullptr);
    EXPECT_EQ(Decals().CurrentDecalsCount(), 4);
}

TEST_F(DecalEditingTest, ATapSelectsTheTopDecalUnderTheFingerOnlyWhenItStartsAndEndsThere) {
    OpenEditor();
    // The camera does not move between the two calls, so both circles lie at the same spot and
    // only their order can decide which one is touched.
    auto first = Decals().AddDecal(0, kCircle);
    Decals().DoneCurrentDecal();
    auto second = Decals().AddDecal(0, kCircle);
    Decals().DoneCurrentDecal();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Decals().GetTouchDecal(View()), second) << "the one added later is on top";

    // Move the second aside; then a touch from one decal to the other selects nothing.
    second->PaintPosition.x += 0.6f;
    // The mesh was projected at the old place, so it has to be rebuilt after PaintPosition
    // changes. A shift of 0.6 exceeds the half width of 0.5, which takes the second circle off the
    // view's centre and leaves the first one there.
    Decals().UpdateDecalMesh(*second);
    // PaintPosition is in the car's frame. It is taken to world space first, and subtracting the
    // camera's position then gives the vector a touch is described by.
    const Vector3 onSecond =
        garage->thisCar->transform().TransformPoint(second->PaintPosition) - orbit->camera->transform().position();
    EXPECT_EQ(Decals().GetTouchDecal(onSecond), second);
    // Start and end both lie on a decal, but on different ones, so neither is selected.
    Decals().OnTouchDecalStart(View());
    Decals().OnTouchDecalUp(onSecond);
    EXPECT_EQ(Decals().currentDecal, nullptr);
    Decals().OnTouchDecalStart(onSecond);
    Decals().OnTouchDecalUp(onSecond);
    EXPECT_EQ(Decals().currentDecal, second);

    // A tap on bare body neither selects nor deselects.
    const Vector3 bare = garage->thisCar->transform().TransformPoint(second->PaintPosition + Vector3(0.6f, 0, 0)) -
                         orbit->camera->transform().position();
    // Checks the premise: this point is 0.6 from the second circle and 1.2 from the first, beyond
    // the half width of both.
    ASSERT_EQ(Decals().GetTouchDecal(bare), nullptr);
    Decals().OnTouchDecalStart(bare);
    Decals().OnTouchDecalUp(bare);
    // The selection made before is still there, so it takes more than a tap beside the decals to
    // end it.
    EXPECT_EQ(Decals().currentDecal, second);
}

TEST_F(DecalEditingTest, TouchesOnTheScreenReachTheDecalsButNotThroughTheUI) {
    OpenEditor();
    auto decal = Decals().AddDecal(0, kCircle);
    Decals().DoneCurrentDecal();
    // The middle of the screen is where the view's centre meets the car.
    engine::Gesture g;
    // The decal was placed at the view's centre, which is the middle of the screen, so the same
    // gesture can be used over the UI and over the decal.
    g.position = {engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
    // The flag is the one difference between the two rounds, so it alone must account for the
    // different outcome.
    g.isOverGui = true;
    engine::TouchGestures::onTouchStart.Invoke(g);
    engine::TouchGestures::onTouchUp.Invoke(g);
    EXPECT_EQ(Decals().currentDecal, nullptr) << "a touch that began on the UI picks nothing";
    g.isOverGui = false;
    engine::TouchGestures::onTouchStart.Invoke(g);
    // While the finger is on a decal the orbit is locked, so that the same movement does not turn
    // the camera too. Lifting the finger has to release it.
    EXPECT_TRUE(orbit->locked) << "the touch began on the decal";
    engine::TouchGestures::onTouchUp.Invoke(g);
    EXPECT_EQ(Decals().currentDecal, decal);
    EXPECT_FALSE(orbit->locked);
    EXPECT_TRUE(Visible(UI("DecalEditTools", Screen("DecalUI"))));

    // Leaving the panel unhooks the touches.
    returnAction();
    // The touch that follows is the one that locked the orbit before. With the selection cleared
    // by hand as well, an orbit that stays free shows that the touch no longer gets through.
    Decals().currentDecal.reset();
    engine::TouchGestures::onTouchStart.Invoke(g);
    EXPECT_FALSE(orbit->locked);
}

TEST_F(DecalEditingTest, ADragMovesTheSelectedDecalOrPansOrOrbitsByWhereItStarts) {
    OpenEditor();
    auto decal = Decals().AddDecal(0, kCircle);
    Decals().Select(decal);
    // Copied by value, because the drag changes the decal's own position.
    const Vector3 start = decal->PaintPosition;

    // Starting on the selected decal: the decal slides, the camera stays put.
    Decals().OnDragDecalStart(View());
    // Two flags tell the kinds of drag apart: this one for the decal, isDragingCamera for the
    // look-at point. With neither set, the orbit keeps the gesture.
    EXPECT_TRUE(Decals().isDragingObject);
    EXPECT_TRUE(orbit->locked);
    Decals().OnDragDecal(View(), Vector3(64, 0, 0));
    EXPECT_NE(decal->PaintPosition, start);
    // The look-at point is what a pan would move, so its unchanged 0 shows that this drag was not
    // taken for one.
    EXPECT_FLOAT_EQ(orbit->offset.z, 0);
    Decals().OnDragDecalEnd(View());
    EXPECT_FALSE(orbit->locked);
    EXPECT_EQ(Decals().currentDecal, decal) << "selected again at its new place";

    // Starting on the car away from it: the look-at point pans and no decal moves.
    const Vector3 moved = decal->PaintPosition;
    // The point lies 0.6 to the other side, again more than the half width of 0.5, so it is on the
    // body but off the decal.
    const Vector3 elsewhere = garage->thisCar->transform().TransformPoint(moved + Vector3(-0.6f, 0, 0)) -
                              orbit->camera->transform().position();
    // A pan aims the decal afresh at this position. Setting it to the current place gives the
    // distance measured below a known start.
    Decals().currentDecalOKPosition = moved;
    ASSERT_EQ(Decals().GetTouchDecal(elsewhere), nullptr) << "bare body";
    Decals().OnDragDecalStart(elsewhere);
    EXPECT_TRUE(Decals().isDragingCamera);
    EXPECT_FALSE(Decals().isDragingObject);
    // A vertical movement pans along z, which was 0 until now, so any other value shows that the
    // look-at point moved.
    Decals().OnDragDecal(elsewhere, Vector3(0, 144, 0));
    EXPECT_NE(orbit->offset.z, 0);
    // Aiming anew may land slightly beside the old point on the curved body, hence the wide
    // tolerance of 0.2.
    EXPECT_NEAR((decal->PaintPosition - moved).magnitude(), 0, 0.2f) << "re-aimed at its place, not dragged";
    Decals().OnDragDecalEnd(elsewhere);

    // Starting off the car: the camera orbits as usual.
    Decals().OnDragDecalStart(Vector3(0, 1000, 0));
    EXPECT_FALSE(Decals().isDragingCamera || Decals().isDragingObject);
    EXPECT_FALSE(orbit->locked);
}

TEST_F(DecalEditingTest, TheHandlesScaleAndRotateTheSelectedDecal) {
    OpenEditor();
    auto decal = Decals().AddDecal(0, kCircle);
    const engine::Vector2 reference = UIManager::Instance->ReferenceResolution();
    // A drag takes three calls: the first position is the start, the second gives the distance
    // moved, and the release ends it. The release matters because the next drag starts somewhere
    // else: the second one begins at 0, 0 after the first ended at the far side.
    auto drag = [&](GameObject* handle, engine::Vector2 from, engine::Vector2 to) {
        engine::Gesture g;
        g.pickedUIElement = handle;
        g.position = from;
        editor->OnOverToolUI(g);
        g.position = to;
        editor->OnOverToolUI(g);
        editor->OnUpToolUI(g);
    };
    // One full screen width (one reference width on the canvas) to the right.
    drag(editor->ScaleTool.Get(), {0, 100}, {static_cast<float>(engine::Screen::width()), 100});
    // A full screen width adds 1 to the size, so 1 becomes 2. The height of the finger stays at
    // 100, so SizeY must not change.
    EXPECT_NEAR(decal->SizeX, 2, 1e-4f);
    EXPECT_NEAR(decal->SizeY, 1, 1e-4f) << "width and height change apart";
    // The same rule holds upwards: a full screen height adds 1 to SizeY.
    drag(editor->ScaleTool.Get(), {0, 0}, {0, static_cast<float>(engine::Screen::height())});
    EXPECT_NEAR(decal->SizeY, 2, 1e-4f);
    drag(editor->RotateTool.Get(), {0, 0}, {static_cast<float>(engine::Screen::width()), 0});
    // A full width turns the decal by 480 degrees.
    EXPECT_NEAR(decal->Angle, 480, 1e-3f);
    EXPECT_GT(reference.x, 0);

    Decals().RotateDecal(1, 5);
    // Another full step adds 480 to the 480 already there. The angle is kept as it is and not
    // brought back below 360, and the second argument, 5, has no part in it.
    EXPECT_NEAR(decal->Angle, 960, 1e-3f);
    Decals().DoneCurrentDecal();
    // The pointer held by the test still reaches the decal after the selection ends, so an
    // unwanted change would be seen.
    Decals().ScaleDecal(1, 1);
    EXPECT_NEAR(decal->SizeX, 2, 1e-4f) << "nothing without a selection";
}

TEST_F(DecalEditingTest, DeletingRenumbersWhatIsLeftAndEmptiesTheSelection) {
    OpenEditor();
    auto a = Decals().AddDecal(0, kCircle);
    Decals().DoneCurrentDecal();
    auto b = Decals().AddDecal(0, kArrow);
    Decals().DoneCurrentDecal();
    auto c = Decals().AddDecal(0, kLightning);
    // The first of the three is deleted, so both others have to move down: 3101 becomes 3100 and
    // 3102 becomes 3101.
    Decals().Select(a);
    // A separate reference to the mesh object, which reads as false once the object is destroyed.
    // A frame is run before that is checked.
    engine::Ref<GameObject> mesh = a->DecalMeshObject;
    editor->OnDeleteCurrent();
    Frames(1);
    EXPECT_FALSE(mesh);
    ASSERT_EQ(Decals().CurrentDecalsCount(), 2);
    EXPECT_EQ(Queue(*b), 3100);
    EXPECT_EQ(Queue(*c), 3101);
    EXPECT_EQ(Decals().currentDecal, nullptr);
    EXPECT_EQ(TextOf(Screen("DecalUI"), "UsedDecalCountText"), "2/50");
    EXPECT_EQ(GarageTuneUI::Instance->currentTuneType, TuneType::Decal) << "the shorter list is the pending change";

    editor->OnDeleteAll();
    EXPECT_EQ(Decals().CurrentDecalsCount(), 0);
    // An empty list is handed over as no value at all, not as a list of length zero. Removing the
    // last decal is still a change, so the confirm button must show.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(GarageTuneUI::Instance->currentTuneParam)) << "no decals: none";
    EXPECT_TRUE(Visible(Screen("ConfirmTune")));
}

TEST_F(DecalEditingTest, FiftyDecalsAreTheLimitUnlessOneIsSelectedToTakeThePicture) {
    OpenEditor();
    for (int i = 0; i < DecalSystem::MaxDecalCount; ++i) {
        ASSERT_NE(Decals().AddDecal(0, kCircle), nullptr);
        // Ending the selection after each decal keeps the next picture from being aimed at the one
        // just placed.
        Decals().DoneCurrentDecal();
    }
    editor->InitDecalLibraryItems(ConfigFileManager::Instance().GetDecalGroups()[0]);
    GameObject* library = UI("DecalLibrary", Screen("DecalUI"));
    // Picture 4 sits at child 5, because child 0 is the template.
    GameObject* arrow = &library->transform().GetChild(kArrow + 1)->gameObject(); // after the template
    // Nothing is selected, so this would be decal 51. It is refused, and the player is told the
    // limit.
    Press(arrow);
    EXPECT_EQ(Decals().CurrentDecalsCount(), 50);
    EXPECT_EQ(LastLine(), "贴纸不能超过50");

    Decals().Select(Decals().EditorDecalList.back());
    // The same press now has a decal to work on. The limit does not apply, as the count stays at
    // 50.
    Press(arrow);
    EXPECT_EQ(Decals().CurrentDecalsCount(), 50);
    EXPECT_EQ(Decals().EditorDecalList.back()->DecalIndex, kArrow) << "the selected decal takes the picture";
}

TEST_F(DecalEditingTest, ALockedGroupShowsItsUnlockAndPlacesNothing) {
    PlayerData player = PlayerWithCars({0});
    // Decal groups are owned per car. The list is set before the editor opens, because the panel
    // decides from it what is locked.
    player.OwnCars[0].ownCarParts.DecalGroups = {0};
    OpenEditor(player);
    EXPECT_FALSE(Visible(UI("UnlockDecalGroup", Screen("DecalUI")))) << "group 0 is open and owned";
    std::vector<DecalTypeButton*> tabs = GameObject::FindObjectsOfType<DecalTypeButton>();
    // There is one tab for each configured group, including those that are locked.
    ASSERT_EQ(tabs.size(), ConfigFileManager::Instance().GetDecalGroups().size());
    DecalTypeButton* locked = nullptr;
    for (auto* tab : tabs)
        if (tab->decalGroup.GroupIndex == 1) locked = tab;
    ASSERT_NE(locked, nullptr);
    locked->OnClick();
    EXPECT_TRUE(Visible(UI("UnlockDecalGroup", Screen("DecalUI"))));
    EXPECT_TRUE(Visible(UI("LockedInfo", Screen("DecalUI"))));
    GameObject* library = UI("DecalLibrary", Screen("DecalUI"));
    // The locked group's pictures can be looked at and pressed, but the press must not add a
    // decal.
    Press(&library->transform().GetChild(1)->gameObject());
    EXPECT_EQ(Decals().CurrentDecalsCount(), 0);

    // Unlocking costs something, so it goes through the confirmation, and the request leaves after
    // OnOK.
    Press(UI("UnlockDecalGroup", Screen("DecalUI")));
    ActionConfirmUI::Instance->OnOK();
    auto request = TakeRequest();
    ASSERT_TRUE(request);
    Request r = Read(*request);
    EXPECT_EQ(r.type, NetMessage::RequestBuyItem);
    // The body is read in the order it was written: two 32-bit numbers, then a byte.
    EXPECT_EQ(r.body.ReadInt32(), 11);
    EXPECT_EQ(r.body.ReadInt32(), 1);
    EXPECT_EQ(r.body.ReadByte(), 0);

    // The test does the server's part here. The group has to be in the record before the success
    // call, because the panel then shows the group as owned.
    Player().OwnCars[0].ownCarParts.DecalGroups.push_back(1);
    editor->OnUnlockDecalGroupSuccess();
    EXPECT_FALSE(Visible(UI("UnlockDecalGroup", Screen("DecalUI"))));
}

TEST_F(DecalEditingTest, ConfirmedDecalsAreSentAndComeBackWhereTheyWereOnEveryCarBuilt) {
    OpenEditor();
    auto decal = Decals().AddDecal(0, kCircle);
    ASSERT_NE(decal, nullptr);
    const Vector3 place = decal->PaintPosition;
    // The number of vertices serves as a measure of the projection: a decal that comes back at
    // another place or angle would be likely to cover a different set of triangles.
    const int vertices = Vertices(*decal);
    // Ending the selection comes before confirming, as it does for a player who has finished with
    // the decal.
    editor->OnDoneCurrentDecal();
    Press(Screen("ConfirmTune"));
    ActionConfirmUI::Instance->OnOK();
    auto request = TakeRequest();
    ASSERT_TRUE(request);
    Request r = Read(*request);
    EXPECT_EQ(r.type, NetMessage::RequestTuneCar);
    // The first byte is read just to get past it, as the tune type comes second.
    r.body.ReadByte();
    EXPECT_EQ(r.body.ReadByte(), static_cast<uint8_t>(TuneType::Decal));
    // The decals travel as JSON text holding the whole list, not just the change.
    const auto sent = engine::FromJson<std::vector<CarDecal>>(r.body.ReadString());
    ASSERT_EQ(sent.size(), 1u);

    // The server keeps them; leaving the editor rebuilds the car from the stored record.
    CarBaseData tuned = Player().OwnCars[0].playerCarBaseData;
    tuned.carDecal = sent;
    // The reply is written in the order the game reads it: success, the new car record as optional
    // JSON, then a number. Its type is spelled out because the type passed to Write decides how
    // many bytes go out.
    engine::NetOutgoingMessage reply = ReplyMessage(NetMessage::ResponseTuneCar);
    reply.Write(true);
    reply.Write(engine::ToJson(std::optional<CarBaseData>(tuned)));
    reply.Write(uint32_t{10});
    ASSERT_TRUE(Reply(reply));
    // Held so that the test can tell the edited car from the one built in its place: this
    // reference must go empty once the editor has closed.
    engine::Ref<GameObject> edited = garage->currentShowedCar;
    returnAction(); // back to the tune menu: the editor closes
    Frames(1);
    EXPECT_FALSE(edited);
    ASSERT_TRUE(garage->thisCar);
    GameObject* root = DecalRoot(*garage->thisCar);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->transform().childCount(), 1) << "the stored decal, once";
    const auto& rebuilt = *root->transform().GetChild(0)->GetComponent<engine::MeshFilter>()->sharedMesh();
    EXPECT_EQ(rebuilt.vertexCount(), vertices) << "projected where it was";
    // The editor's own list is filled again along with the meshes, so the stored decal could be
    // edited further.
    ASSERT_EQ(Decals().CurrentDecalsCount(), 1);
    EXPECT_NEAR((Decals().EditorDecalList[0]->PaintPosition - place).magnitude(), 0, 1e-4f);
    EXPECT_FALSE(garage->thisCar->GetRigidbody()->isKinematic()) << "outside the editor the car is as it was";

    // A display car of the same record carries them too, and keeps no decal colliders.
    BaseCar* display = GarageManager::CreateCarForUI(tuned);
    // This car is built outside the editor, so its decals can come from the record alone.
    GameObject* displayRoot = DecalRoot(*display);
    ASSERT_NE(displayRoot, nullptr);
    EXPECT_EQ(displayRoot->transform().childCount(), 1);
    for (GameObject* group : Utility::FindObjectByTagOnObject(&display->gameObject(), CarConstDefine::BatchingGroup))
        for (GameObject* part : group->SelfAndDescendants(true)) {
            // Decals are projected onto the body with mesh colliders and a layer of their own.
            // Both must be undone on every part, or later ray casts and collisions would meet the
            // body in a state meant for the projection.
            EXPECT_EQ(part->GetComponent<engine::MeshCollider>(), nullptr) << part->name();
            EXPECT_EQ(part->layer(), LayerManager::CarLayer) << part->name() << " is back on the car layer";
        }
    // The clean-up must tell the added colliders from the one the car was built with.
    EXPECT_NE(CarUtility::FindCarMainCollider(display), nullptr) << "the car's own collider stays";
}

TEST_F(DecalEditingTest, ACarWithoutDecalsIsLeftAloneAndDecoratingTwiceGivesOneSet) {
    // The garage is loaded without opening the editor, so editor stays null and DecalSystem is set
    // up by hand below.
    LoadGarage();
    BaseCar* plain = CarUtility::CreateShowCar(CarUtility::GetDefaultCarBaseData(0));
    // With nothing to show, not even an empty root object is added, and the body keeps its normal
    // physics.
    EXPECT_EQ(DecalRoot(*plain), nullptr);
    EXPECT_FALSE(plain->GetRigidbody()->isKinematic());

    // A decal made on the show car, stored in a record, then built twice on one car.
    Store(PlayerWithCars({0}));
    garage->LoadCurrentSelectCar();
    DecalSystem::Instance().Init(garage->thisCar.Get(), true);
    DecalSystem::Instance().theCamera = orbit->camera;
    // The car, the camera and the camera's position all have to be in place before AddDecal, which
    // looks for the body along the view.
    orbit->InitCamera(Vector3(0, 1.7f, -6.2f), Vector3(0, 0.25f, 0), 0);
    ASSERT_NE(DecalSystem::Instance().AddDecal(0, kCircle), nullptr);
    CarBaseData record = garage->thisCar->GetCarBaseData();
    // GetCarDecals gives no value for an empty list. It can be read here because the ASSERT above
    // made sure of one decal.
    record.carDecal = *DecalSystem::Instance().GetCarDecals();
    CarDecal far = record.carDecal[0];
    // A copy of the good decal, 40 up, where its projection finds no part of the car. Everything
    // else about it is valid.
    far.Pos = CarVec3{0, 40, 0};
    record.carDecal.push_back(far);

    // Started before the car is built, because the warning comes while the decals are put on.
    engine::LogCapture log;
    BaseCar* car = CarUtility::CreateShowCar(record);
    // CreateShowCar has already put the decals on, so this is the second time. It must replace the
    // first set, or the root would hold two children.
    DecalSystem::Instance().Init(car, false);
    GameObject* root = DecalRoot(*car);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform().childCount(), 1) << "once, and the decal far off the car is not shown";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "lies outside the car"));
    // What cannot be shown is still stored: the good decal and the far one make two.
    EXPECT_EQ(car->GetCarBaseData().carDecal.size(), 2u) << "the record keeps it";
}

} // namespace
