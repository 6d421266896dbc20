// The model-to-image renderer: one picture a frame, in queue order, on the data model of cameras
// and render textures (a renderer installed as the camera's render hook sees what it would draw).
#include "game/garage/MeshToTextureGenerator.h"
#include "game/frame/LayerManager.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITypes.h"

#include <gtest/gtest.h>

using namespace DevAroridi;
using engine::GameObject;
using engine::Vector3;

namespace {

// What the camera saw each time it drew.
struct Shot {
    // Half the height the camera sees, in world units: 50 for an image 100 high.
    float orthographicSize = 0;
    int width = 0, height = 0;
    int cullingMask = 0;
    // Holds direct children of the render space only, so a model counts once and its parts not at
    // all.
    std::vector<std::string> models; // active objects on the render layer
};

// Fixture that stands in for the graphics side: a hook on the camera writes one Shot per draw, and
// the tests read the shots back beside the images and textures. No pixels are compared.
class RendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUITypes();
        engine::RegisterRenderTypes();
        engine::Camera::SetRenderHook([this](engine::Camera& camera) {
            Shot shot;
            shot.orthographicSize = camera.orthographicSize();
            // Without a target the width and height stay 0, so a draw that missed its texture
            // shows up in the shot.
            if (auto target = camera.targetTexture()) {
                shot.width = target->width();
                shot.height = target->height();
            }
            shot.cullingMask = camera.cullingMask();
            // The argument false leaves out inactive objects. Models still waiting in the queue
            // are inactive, so only the one being photographed is listed.
            for (GameObject* go : MeshToTextureGenerator::RenderSpace->SelfAndDescendants(false))
                if (go->layer() == LayerManager::RenderToTexture && go->transform().parent() &&
                    &go->transform().parent()->gameObject() == MeshToTextureGenerator::RenderSpace.Get())
                    shot.models.push_back(go->name());
            shots.push_back(shot);
        });
        MeshToTextureGenerator::CreateInstance();
        renderer = MeshToTextureGenerator::Instance;
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        // The hook captures this fixture, so it has to be removed before the fixture goes. A later
        // draw would otherwise call into a destroyed object.
        engine::Camera::SetRenderHook(nullptr);
        EngineTest::TearDown();
    }

    static engine::RawImage* Image(const std::string& name, float w, float h) {
        GameObject* go = GameObject::CreateUI(name);
        auto* rect = dynamic_cast<engine::RectTransform*>(&go->transform());
        rect->set_sizeDelta({w, h});
        return go->AddComponent<engine::RawImage>();
    }
    // The child gives each model a small tree to carry through the renderer. The pose is set as a
    // local one, which is what the renderer has to keep when it moves the model.
    static GameObject* Model(const std::string& name, const Vector3& pose) {
        GameObject* go = GameObject::Create(name);
        GameObject::Create(name + "Wheel")->transform().SetParent(&go->transform(), false);
        go->transform().set_localPosition(pose);
        return go;
    }

    MeshToTextureGenerator* renderer = nullptr;
    std::vector<Shot> shots;
};

TEST_F(RendererTest, ThreeModelsQueuedInOneFrameFillTheirImagesOnThreeFramesInOrder) {
    engine::RawImage* images[3] = {Image("A", 200, 100), Image("B", 100, 100), Image("C", 50, 80)};
    // Refs, so that the loop below can ask whether a model still exists after its picture.
    engine::Ref<GameObject> models[3];
    for (int i = 0; i < 3; ++i) {
        models[i] = Model(std::string(1, char('a' + i)), Vector3(0, -50, -300));
        renderer->RenderGameObjectToTexture(images[i], models[i].Get(), true);
    }
    for (engine::RawImage* image : images) EXPECT_FALSE(image->gameObject().activeSelf()) << "hidden until its picture";
    EXPECT_FALSE(models[0]->activeSelf());
    // The pose the caller gave now holds in the render space, far below the world.
    EXPECT_EQ(models[0]->transform().position(), Vector3(0, -550, -300));

    for (int frame = 0; frame < 3; ++frame) {
        Frames(1);
        SCOPED_TRACE(frame);
        for (int i = 0; i < 3; ++i) {
            // After frame 0 only image A is done, after frame 1 A and B, after frame 2 all three.
            // The images still waiting have to stay hidden and without a texture.
            const bool done = i <= frame;
            EXPECT_EQ(images[i]->gameObject().activeSelf(), done) << i;
            EXPECT_EQ(images[i]->texture() != nullptr, done) << i;
        }
        EXPECT_FALSE(models[frame]) << "each model goes once photographed";
    }
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].models, std::vector<std::string>{"a"}) << "one model in each picture";
    EXPECT_EQ(shots[1].models, std::vector<std::string>{"b"});
    EXPECT_EQ(shots[2].models, std::vector<std::string>{"c"});
    // Layer 31 is the top bit of the mask. It is shifted as unsigned and then cast, because the
    // camera keeps its mask as a signed int.
    for (const Shot& s : shots) EXPECT_EQ(s.cullingMask, static_cast<int>(1u << 31)) << "the render layer only";
    // The renderer switches itself off only on a frame that finds the queue empty, so a fourth
    // frame is needed after three pictures.
    Frames(1);
    EXPECT_FALSE(renderer->gameObject().activeSelf()) << "idle once the queue is empty";
    EXPECT_EQ(shots.size(), 3u);
}

TEST_F(RendererTest, ThePictureIsEightTenthsOfTheImageAndTheCameraSeesTheImageInWorldUnits) {
    struct Case {
        float w, h;
        int tw, th;
    };
    // Eight tenths of 95 by 33 is 76 by 26.4, giving 76 by 26. For 1 by 1 it is 0.8, and the
    // texture still has to be one pixel each way.
    const Case cases[] = {{200, 100, 160, 80}, {95, 33, 76, 26}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        // Emptied for each case, so that shots[0] belongs to the image just queued.
        shots.clear();
        engine::RawImage* image = Image("Picture", c.w, c.h);
        renderer->RenderGameObjectToTexture(image, Model("m", Vector3::zero), true);
        Frames(1);
        SCOPED_TRACE(c.w);
        auto texture = std::dynamic_pointer_cast<engine::RenderTexture>(image->texture());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), c.tw);
        EXPECT_EQ(texture->height(), c.th);
        EXPECT_EQ(texture->depth(), 16);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_FLOAT_EQ(shots[0].orthographicSize, c.h / 2) << "half the image's height";
    }
}

TEST_F(RendererTest, AGoneImageGetsNoPictureAndAGoneModelAnEmptyOne) {
    engine::RawImage* kept = Image("Kept", 100, 100);
    engine::RawImage* lost = Image("Lost", 100, 100);
    engine::Ref<GameObject> lostModel = Model("lostModel", Vector3::zero);
    renderer->RenderGameObjectToTexture(lost, lostModel.Get(), true);
    GameObject* gone = Model("gone", Vector3::zero);
    renderer->RenderGameObjectToTexture(kept, gone, true);
    // Both are destroyed while their entries are still queued, so the renderer meets one missing
    // image and one missing model when their turns come.
    engine::DestroyImmediate(&lost->gameObject());
    engine::DestroyImmediate(gone);

    // An entry whose image is gone still uses up its frame, so the second picture is drawn only on
    // the next one.
    Frames(1);
    EXPECT_TRUE(shots.empty()) << "no picture is drawn for an image that is gone";
    EXPECT_FALSE(lostModel) << "its model still goes";
    Frames(1);
    ASSERT_NE(kept->texture(), nullptr) << "an image whose model went still gets its (empty) picture";
    EXPECT_TRUE(kept->gameObject().activeSelf());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(shots[0].models.empty());
    EXPECT_TRUE(renderer->currentRenders.empty());
}

TEST_F(RendererTest, TexturesLiveUntilReleasedOrCleared) {
    engine::RawImage* a = Image("A", 100, 100);
    engine::RawImage* b = Image("B", 100, 100);
    renderer->RenderGameObjectToTexture(a, Model("a", Vector3::zero), true);
    renderer->RenderGameObjectToTexture(b, Model("b", Vector3::zero), true);
    // One frame for each of the two pictures.
    Frames(2);
    // The shared pointers keep the texture objects alive after their release, so IsCreated can
    // still be asked of them.
    auto ta = MeshToTextureGenerator::ImageRenderTexture(a);
    auto tb = MeshToTextureGenerator::ImageRenderTexture(b);
    ASSERT_TRUE(ta && tb);
    EXPECT_TRUE(ta->IsCreated());
    EXPECT_EQ(renderer->allCreatedRenderTexture.size(), 2u);

    renderer->DestroyRenderTexture(ta);
    EXPECT_FALSE(ta->IsCreated());
    EXPECT_EQ(renderer->allCreatedRenderTexture.size(), 1u);

    // One the renderer did not make is released all the same, without complaint.
    auto foreign = std::make_shared<engine::RenderTexture>(8, 8, 0);
    foreign->Create();
    // Capturing starts before the call, so an error logged for a texture missing from the
    // renderer's list would be counted.
    engine::LogCapture log;
    renderer->DestroyRenderTexture(foreign);
    EXPECT_FALSE(foreign->IsCreated());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    renderer->ClearTexture();
    EXPECT_FALSE(tb->IsCreated());
    EXPECT_TRUE(renderer->allCreatedRenderTexture.empty());
    // Image A is used a second time after its first texture was released, and the list has to
    // count only the new one.
    renderer->RenderGameObjectToTexture(a, Model("again", Vector3::zero), true);
    Frames(1);
    EXPECT_TRUE(MeshToTextureGenerator::ImageRenderTexture(a)->IsCreated()) << "new pictures work after a clear";
    EXPECT_EQ(renderer->allCreatedRenderTexture.size(), 1u);
}

} // namespace
