#include "engine/render/Cubemap.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "engine/math/Mathf.h"
#include "tests/engine/render_gl/GLTestFixture.h"

using namespace engine;

namespace {

class SceneRender : public GLTest {};

TEST_F(SceneRender, CubeLandsWhereTheCameraProjectsIt) {
    Camera* camera = MakeCamera();
    // Off to the right, so a mirrored or flipped picture shows.
    MakeObject("Cube", MeshPrimitives::Box(), MakeMaterial("Unlit/Color", Color::red), {1.5f, 0.5f, 0});
    Draw();
    EXPECT_TRUE(Near(AtWorld(*camera, {1.5f, 0.5f, -0.5f}), kRed));
    EXPECT_TRUE(Near(AtWorld(*camera, {1.5f, 0.9f, -0.5f}), kRed));
    EXPECT_GT(camera->WorldToScreenPoint({1.5f, 0.5f, 0}).x, kWidth / 2.0f);
    // Beside it, above it and its mirror images: the clear colour.
    for (Vector3 p : {Vector3(1.5f, 1.3f, -0.5f), Vector3(0.6f, 0.5f, -0.5f), Vector3(-1.5f, 0.5f, -0.5f),
                      Vector3(1.5f, -0.5f, -0.5f)})
        EXPECT_TRUE(Near(AtWorld(*camera, p), kBlue)) << p.x << ", " << p.y;
    EXPECT_TRUE(Near(At(0, 0), kBlue));
}

TEST_F(SceneRender, OrthographicCameraInAViewportDrawsOnlyThere) {
    Camera* camera = MakeCamera();
    camera->set_orthographic(true);
    camera->set_orthographicSize(1);
    camera->set_rect({0.5f, 0, 0.5f, 1}); // the right half
    MakeObject("Cube", MeshPrimitives::Box({0.5f, 0.5f, 0.5f}), MakeMaterial("Unlit/Color", Color::red));
    Draw();
    // Half a unit of the two-unit-high view is a quarter of the 48 pixels, centred in the right half.
    EXPECT_TRUE(Near(At(48, 24), kRed));
    EXPECT_TRUE(Near(At(48, 24 + 5), kRed));
    EXPECT_TRUE(Near(At(48, 24 + 8), kBlue));
    // The left half is not drawn by this camera: the frame's black.
    EXPECT_TRUE(Near(At(10, 24), {0, 0, 0, 255}));
}

TEST_F(SceneRender, CullingMaskHidesLayersItLeavesOut) {
    struct Case {
        int mask;
        bool shown;
    } cases[] = {{-1, true}, {1 << 8, true}, {~(1 << 8), false}, {0, false}};
    for (const Case& c : cases) {
        Engine::Reset();
        Camera* camera = MakeCamera();
        camera->set_cullingMask(c.mask);
        MeshRenderer* cube = MakeObject("Car", MeshPrimitives::Box(), MakeMaterial("Unlit/Color", Color::red));
        cube->gameObject().set_layer(8);
        Draw();
        EXPECT_TRUE(Near(AtWorld(*camera, {0, 0, -0.5f}), c.shown ? kRed : kBlue)) << "mask " << c.mask;
    }
}

TEST_F(SceneRender, FrustumCullingSkipsWhatIsOutOfView) {
    Camera* camera = MakeCamera();
    camera->set_farClipPlane(50);
    MakeObject("InView", MeshPrimitives::Box(), MakeMaterial("Unlit/Color", Color::red));
    Draw();
    const int one = renderer->DrawCallsLastFrame();
    EXPECT_EQ(one, 1);
    MeshRenderer* other = MakeObject("Other", MeshPrimitives::Box(), MakeMaterial("Unlit/Color", Color::green));
    for (Vector3 p : {Vector3(0, 0, -10), Vector3(20, 0, 0), Vector3(0, -15, 5), Vector3(0, 0, 60)}) {
        other->transform().set_position(p);
        Draw();
        EXPECT_EQ(renderer->DrawCallsLastFrame(), one) << "at " << p.x << ", " << p.y << ", " << p.z;
    }
    // Just inside the edge of the view it is drawn.
    other->transform().set_position({3.2f, 0, 0});
    Draw();
    EXPECT_EQ(renderer->DrawCallsLastFrame(), one + 1);
}

TEST_F(SceneRender, LODGroupShowsTheLevelForTheDistance) {
    struct Case {
        float cameraZ;
        Color32 expected;
    } cases[] = {{-3, kRed}, {-30, kGreen}, {-300, kBlue}};
    for (const Case& c : cases) {
        Engine::Reset();
        Camera* camera = MakeCamera({0, 0, c.cameraZ});
        camera->set_farClipPlane(1000);
        MeshRenderer* detailed = MakeObject("Detailed", MeshPrimitives::Box(), MakeMaterial("Unlit/Color", Color::red));
        MeshRenderer* rough = MakeObject("Rough", MeshPrimitives::Box(), MakeMaterial("Unlit/Color", Color::green));
        auto* group = GameObject::Create("Car")->AddComponent<LODGroup>();
        group->SetLODs({LOD(0.2f, {Ref<Renderer>(detailed)}), LOD(0.02f, {Ref<Renderer>(rough)})});
        Draw();
        EXPECT_TRUE(Near(AtWorld(*camera, {0, 0, -0.5f}), c.expected)) << "camera at z " << c.cameraZ;
    }
}

TEST_F(SceneRender, TransparentAndAdditiveDrawsBlendOverWhatIsBehind) {
    struct Case {
        const char* shader;
        const char* colorName;
        Color color;
        Color32 expected;
    } cases[] = {
        {"Sprites/Default", "_Color", {0, 0, 1, 0.5f}, {128, 0, 128, 255}},
        // Particle tints count twice: (0, .25, 0) × 2 added at alpha (.5 × 2).
        {"Particles/Additive", "_TintColor", {0, 0.25f, 0, 0.5f}, {255, 128, 0, 255}},
        {"Particles/Alpha Blended", "_TintColor", {0, 0.5f, 0, 0.25f}, {128, 128, 0, 255}},
    };
    for (const Case& c : cases) {
        Engine::Reset();
        Camera* camera = MakeCamera();
        MakeObject("Wall", MeshPrimitives::Quad({4, 4}), MakeMaterial("Unlit/Color", Color::red), {0, 0, 1});
        MakeObject("Glass", MeshPrimitives::Quad({2, 2}), MakeMaterial(c.shader, c.color, c.colorName));
        Draw();
        EXPECT_TRUE(Near(AtWorld(*camera, {0, 0, 0}), c.expected)) << c.shader;
        EXPECT_TRUE(Near(AtWorld(*camera, {1.5f, 1.5f, 1}), kRed)) << c.shader;
    }
}

TEST_F(SceneRender, SkidMarksBlendOverTheRoadWhateverItsQueue) {
    for (int roadQueue : {1800, 2000}) {
        Engine::Reset();
        Camera* camera = MakeCamera();
        auto asphalt = MakeMaterial("Unlit/Color", {0.6f, 0.6f, 0.6f, 1});
        asphalt->set_renderQueue(roadQueue);
        MakeObject("Road", MeshPrimitives::Quad({4, 4}), asphalt, {0, 0, 0.01f});
        // Black marks at half strength in the vertex alpha, in the skid marks' queue.
        auto marks = MeshPrimitives::Quad({1, 1});
        marks->set_colors(std::vector<Color>(marks->vertexCount(), Color(0, 0, 0, 0.5f)));
        auto skid = MakeMaterial("shader/vertexColorDiffuse", Color::white);
        skid->set_renderQueue(1800);
        MakeObject("Skidmarks", marks, skid);
        Draw();
        EXPECT_TRUE(Near(AtWorld(*camera, {0, 0, 0}), {77, 77, 77, 255})) << "road queue " << roadQueue;
        EXPECT_TRUE(Near(AtWorld(*camera, {1.5f, 1.5f, 0}), {153, 153, 153, 255})) << "road queue " << roadQueue;
    }
}

TEST_F(SceneRender, GlassDrawsAfterWhatIsBehindItWhateverTheOrder) {
    Camera* camera = MakeCamera();
    // Made first and nearer: a transparent queue still draws it after the wall.
    auto glass = MakeMaterial("Standard", {1, 1, 1, 0.5f});
    glass->set_renderQueue(3000);
    glass->SetFloat("_Glossiness", 0);
    RenderSettings::set_ambientLight(Color::white);
    MakeObject("Glass", MeshPrimitives::Quad({2, 2}), glass);
    MakeObject("Wall", MeshPrimitives::Quad({4, 4}), MakeMaterial("Unlit/Color", Color::red), {0, 0, 1});
    Draw();
    EXPECT_TRUE(Near(AtWorld(*camera, {0, 0, 0}), {255, 128, 128, 255}, 4));
}

TEST_F(SceneRender, DecalShowsOverTheCoincidentSurface) {
    Camera* camera = MakeCamera();
    RenderSettings::set_ambientLight(Color::white);
    MakeObject("Body", MeshPrimitives::Quad({2, 2}), MakeMaterial("Unlit/Color", Color::red));
    MakeObject("Decal", MeshPrimitives::Quad({1, 1}), MakeMaterial("shader/Decal", Color::green));
    Draw();
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(0.3f, 0.3f, 0), Vector3(-0.3f, -0.2f, 0)})
        EXPECT_TRUE(Near(AtWorld(*camera, p), kGreen));
    EXPECT_TRUE(Near(AtWorld(*camera, {0.8f, 0, 0}), kRed));
}

TEST_F(SceneRender, SkyIsTheSceneReflectionMapWithoutASkyMaterial) {
    Camera* camera = MakeCamera();
    camera->set_clearFlags(CameraClearFlags::Skybox);
    RenderSettings::set_customReflection(Cubemap::FromJson({{"size", 4}, {"color", {0.2, 0.6, 0.4, 1}}}));
    Draw();
    EXPECT_TRUE(Near(At(5, 5), {51, 153, 102, 255}));
    EXPECT_TRUE(Near(At(60, 40), {51, 153, 102, 255}));
    // A solid-colour camera keeps its colour.
    camera->set_clearFlags(CameraClearFlags::SolidColor);
    Draw();
    EXPECT_TRUE(Near(At(5, 5), kBlue));
}

TEST_F(SceneRender, FogFadesTowardsItsColourByDistance) {
    struct Case {
        FogMode mode;
        Color32 expected;                                            // red 5 m away in white fog
    } cases[] = {{FogMode::Linear, {255, 128, 128, 255}},            // halfway from 0 to 10 m
                 {FogMode::Exponential, {255, 100, 100, 255}},       // e^-(0.1 × 5) red
                 {FogMode::ExponentialSquared, {255, 56, 56, 255}}}; // e^-(0.1 × 5)² red
    for (const Case& c : cases) {
        Engine::Reset();
        RenderSettings::Reset();
        Camera* camera = MakeCamera();
        RenderSettings::set_fog(true);
        RenderSettings::set_fogMode(c.mode);
        RenderSettings::set_fogColor(Color::white);
        RenderSettings::set_fogDensity(0.1f);
        RenderSettings::set_fogStartDistance(0);
        RenderSettings::set_fogEndDistance(10);
        MakeObject("Wall", MeshPrimitives::Quad({1, 1}), MakeMaterial("Unlit/Color", Color::red));
        Draw();
        EXPECT_TRUE(Near(AtWorld(*camera, {0, 0, 0}), c.expected)) << static_cast<int>(c.mode);
    }
}

TEST_F(SceneRender, SunAndPointLightsLightWhatFacesThem) {
    Camera* camera = MakeCamera();
    RenderSettings::set_ambientLight({0.2f, 0.2f, 0.2f, 1});
    auto paint = MakeMaterial("shader/ReflectDiffuseCar", Color::white);
    MakeObject("Left", MeshPrimitives::Quad({1, 1}), paint, {-1, 0, 0});
    MakeObject("Right", MeshPrimitives::Quad({1, 1}), paint, {1, 0, 0});
    Draw();
    const Color32 ambientOnly = AtWorld(*camera, {-1, 0, 0});
    EXPECT_TRUE(Near(ambientOnly, {51, 51, 51, 255}, 4));

    // A sun shining along +z lights the faces that look at the camera; one shining away does not.
    GameObject* sunObject = GameObject::Create("Sun");
    auto* sun = sunObject->AddComponent<Light>();
    sun->set_type(LightType::Directional);
    sunObject->transform().set_forward({0, 0, 1});
    Draw();
    EXPECT_GT(AtWorld(*camera, {-1, 0, 0}).r, 200);
    sunObject->transform().set_forward({0, 0, -1});
    Draw();
    EXPECT_TRUE(Near(AtWorld(*camera, {-1, 0, 0}), ambientOnly, 2));

    // A point light in front of the right quad reaches it and not the left one.
    sun->set_enabled(false);
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform().set_position({1, 0, -0.5f});
    auto* point = lamp->AddComponent<Light>();
    point->set_type(LightType::Point);
    point->set_range(1.2f);
    point->set_intensity(2);
    Draw();
    EXPECT_GT(AtWorld(*camera, {1, 0, 0}).r, ambientOnly.r + 60);
    EXPECT_TRUE(Near(AtWorld(*camera, {-1, 0, 0}), ambientOnly, 2));
    // Not on its culling mask: not lit.
    point->set_cullingMask(~1);
    Draw();
    EXPECT_TRUE(Near(AtWorld(*camera, {1, 0, 0}), ambientOnly, 2));
}

// A street lamp's spot: full strength in the middle of its cone, fading towards its edge, nothing
// outside it or past its range; a point light in the same place lights all round.
TEST_F(SceneRender, SpotLightsLightOnlyInsideTheirCone) {
    Camera* camera = MakeCamera();
    RenderSettings::set_ambientLight({0.2f, 0.2f, 0.2f, 1});
    auto paint = MakeMaterial("shader/ReflectDiffuseCar", Color::white);
    MakeObject("Wall", MeshPrimitives::Quad({8, 4}), paint);
    Draw();
    const Color32 ambientOnly = AtWorld(*camera, {0, 0, 0});

    // 2 m in front of the wall, shining at it, 60° wide: its core reaches 22.5° off the axis
    // (0.83 m on the wall), its edge 30° (1.15 m).
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform().set_position({0, 0, -2});
    lamp->transform().set_forward({0, 0, 1});
    auto* spot = lamp->AddComponent<Light>();
    spot->set_type(LightType::Spot);
    spot->set_spotAngle(60);
    spot->set_range(5);
    Draw();
    const Color32 centre = AtWorld(*camera, {0, 0, 0}), core = AtWorld(*camera, {0.6f, 0, 0});
    const Color32 edge = AtWorld(*camera, {0, 2 * std::tan(26.5f * Mathf::Deg2Rad), 0});
    const Color32 outside = AtWorld(*camera, {-1.5f, 0, 0});
    EXPECT_GT(centre.r, ambientOnly.r + 60);
    EXPECT_GT(core.r, centre.r - 30) << "full strength in the core, less only by the slant";
    EXPECT_LT(edge.r, core.r - 30) << "fading towards the edge";
    EXPECT_GT(edge.r, ambientOnly.r + 5);
    EXPECT_TRUE(Near(outside, ambientOnly, 2)) << "nothing outside the cone";

    // Lit as a point, the same lamp reaches the wall outside the cone too.
    spot->set_type(LightType::Point);
    Draw();
    EXPECT_GT(AtWorld(*camera, {-1.5f, 0, 0}).r, ambientOnly.r + 30);

    // A spot turned away, or out of range, lights nothing of the wall.
    spot->set_type(LightType::Spot);
    lamp->transform().set_forward({1, 0, 0});
    Draw();
    EXPECT_TRUE(Near(AtWorld(*camera, {0, 0, 0}), ambientOnly, 2));
    lamp->transform().set_forward({0, 0, 1});
    spot->set_range(1.5f);
    Draw();
    EXPECT_TRUE(Near(AtWorld(*camera, {0, 0, 0}), ambientOnly, 2));
}

// A spot whose cone misses an object leaves its light slots to the lamps that do reach it.
TEST_F(SceneRender, SpotLightsPointedElsewhereTakeNoLightSlot) {
    Camera* camera = MakeCamera();
    RenderSettings::set_ambientLight({0.2f, 0.2f, 0.2f, 1});
    auto paint = MakeMaterial("shader/ReflectDiffuseCar", Color::white);
    MakeObject("Sign", MeshPrimitives::Quad({1, 1}), paint);
    // Four spots close above it shine up, then a point lamp a little further off lights it.
    for (int i = 0; i < 4; ++i) {
        GameObject* go = GameObject::Create("Spot");
        go->transform().set_position({0.2f * static_cast<float>(i) - 0.3f, 1.2f, -0.5f});
        go->transform().set_forward({0, 1, 0});
        auto* l = go->AddComponent<Light>();
        l->set_type(LightType::Spot);
        l->set_range(3);
    }
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform().set_position({0, 0, -1.5f});
    auto* point = lamp->AddComponent<Light>();
    point->set_range(3);
    point->set_intensity(2);
    Draw();
    EXPECT_GT(AtWorld(*camera, {0, 0, 0}).r, 51 + 60);
}

// A night façade: the emission colour where its map is light, nothing where it is dark.
TEST_F(SceneRender, EmissionIsItsColourTimesItsMap) {
    Camera* camera = MakeCamera();
    RenderSettings::set_ambientLight(Color::black); // and no lights: only emission shows
    auto facade = MakeMaterial("Standard", Color::white);
    facade->SetColor("_EmissionColor", {0, 1, 0.5f, 1});
    MakeObject("Facade", MeshPrimitives::Quad({2, 2}), facade);
    // Without a map the whole surface glows in the colour.
    Draw();
    for (const Vector3& p : {Vector3(-0.5f, 0, 0), Vector3(0.5f, 0, 0)})
        EXPECT_TRUE(Near(AtWorld(*camera, p), {0, 255, 128, 255}, 2));

    // A map lit on its left texel (u = 0 is the quad's left as the camera sees it), dark on its
    // right, half grey in its upper row.
    auto map = std::make_shared<Texture2D>(2, 2);
    map->set_filterMode(FilterMode::Point);
    map->SetPixels32({Color32(255, 255, 255, 255), Color32(0, 0, 0, 255), Color32(128, 128, 128, 255),
                      Color32(0, 0, 0, 255)});
    map->Apply();
    facade->SetTexture("_EmissionMap", map);
    Draw();
    EXPECT_TRUE(Near(AtWorld(*camera, {-0.5f, -0.5f, 0}), {0, 255, 128, 255}, 2));
    EXPECT_TRUE(Near(AtWorld(*camera, {0.5f, -0.5f, 0}), {0, 0, 0, 255}, 2));
    EXPECT_TRUE(Near(AtWorld(*camera, {0.5f, 0.5f, 0}), {0, 0, 0, 255}, 2));
    const Color32 grey = AtWorld(*camera, {-0.5f, 0.5f, 0});
    EXPECT_TRUE(Near(grey, {0, 128, 64, 255}, 3)) << "map times colour";
}

TEST_F(SceneRender, MeshChangedAtRunTimeIsDrawnAsChanged) {
    Camera* camera = MakeCamera();
    auto mesh = MeshPrimitives::Quad({1, 1});
    mesh->MarkDynamic();
    mesh->set_colors(std::vector<Color>(mesh->vertexCount(), Color::red));
    MakeObject("Skid", mesh, MakeMaterial("Sprites/Default", Color::white));
    Draw();
    EXPECT_TRUE(Near(AtWorld(*camera, {0, 0, 0}), kRed));

    mesh->set_colors(std::vector<Color>(mesh->vertexCount(), Color::green));
    Draw();
    EXPECT_TRUE(Near(AtWorld(*camera, {0, 0, 0}), kGreen));

    // Moved vertices and a faded vertex alpha (how skid marks fade out).
    std::vector<Vector3> moved = mesh->vertices();
    for (Vector3& v : moved) v.x += 2;
    mesh->set_vertices(moved);
    Draw();
    EXPECT_TRUE(Near(AtWorld(*camera, {0, 0, 0}), kBlue));
    EXPECT_TRUE(Near(AtWorld(*camera, {2, 0, 0}), kGreen));
    mesh->set_colors(std::vector<Color>(mesh->vertexCount(), Color(0, 1, 0, 0)));
    Draw();
    EXPECT_TRUE(Near(AtWorld(*camera, {2, 0, 0}), kBlue));
}

TEST_F(SceneRender, RenderTextureIsDrawnIntoWithDepthAndThenShown) {
    // A camera draws a near green quad and a far red one into a texture: the near one stays
    // in front although it is drawn first.
    auto target = std::make_shared<RenderTexture>(32, 32, 24);
    Camera* picture = MakeCamera({100, 0, -5});
    picture->set_targetTexture(target);
    picture->set_backgroundColor({1, 1, 0, 1});
    MakeObject("Near", MeshPrimitives::Quad({1, 1}), MakeMaterial("Unlit/Color", Color::green), {100, 0, 0});
    auto far = MakeMaterial("Unlit/Color", Color::red);
    far->set_renderQueue(2001); // drawn after the near one: only the depth buffer keeps it behind
    MakeObject("Far", MeshPrimitives::Quad({3, 3}), far, {100, 0, 1});

    // The screen camera looks at a quad that shows the texture.
    Camera* screen = MakeCamera();
    screen->set_farClipPlane(50);
    auto shows = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
    shows->set_mainTexture(target);
    MakeObject("Screen", MeshPrimitives::Quad({4, 4}), shows);
    Draw();
    EXPECT_TRUE(Near(AtWorld(*screen, {0, 0, 0}), kGreen));
    EXPECT_TRUE(Near(AtWorld(*screen, {0.6f, 0.6f, 0}), kRed));
    EXPECT_TRUE(Near(AtWorld(*screen, {1.9f, 1.9f, 0}), {255, 255, 0, 255}));
}

TEST_F(SceneRender, ParticlesAndTextMeshesShow) {
    Camera* camera = MakeCamera();
    GameObject* smoke = GameObject::Create("Smoke");
    smoke->transform().set_position({-1, 0, 0});
    auto* system = smoke->AddComponent<ParticleSystem>();
    system->set_playOnAwake(false);
    system->set_startSpeed(0);
    system->set_startSize(1);
    system->shape().radius = 0;
    system->Emit(1);
    smoke->AddComponent<ParticleSystemRenderer>()->set_sharedMaterial(
        MakeMaterial("Particles/Additive", {0.5f, 0.5f, 0.5f, 0.5f}, "_TintColor"));

    GameObject* plate = GameObject::Create("Plate");
    plate->transform().set_position({1, 0, 0});
    auto* text = plate->AddComponent<TextMesh>();
    text->set_text("8");
    text->set_fontSize(40);
    text->set_characterSize(0.5f); // a pixel of the font is 0.05 units: the line is 2 units high
    text->set_anchor(TextAnchor::MiddleCenter);
    text->set_color(Color::green);
    plate->AddComponent<MeshRenderer>();
    Draw();
    // White added to blue (a soft spot without a picture of its own), only near the particle.
    const Color32 spot = AtWorld(*camera, {-1, 0, 0});
    EXPECT_GT(spot.r, 200);
    EXPECT_GT(spot.g, 200);
    EXPECT_TRUE(Near(AtWorld(*camera, {-1.7f, 0, 0}), kBlue));
    // Somewhere on the digit, green; beside it, the background.
    int green = 0;
    for (int x = kWidth / 2 + 1; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y) green += Near(At(x, y), kGreen, 40) ? 1 : 0;
    EXPECT_GT(green, 10);
    EXPECT_TRUE(Near(AtWorld(*camera, {2.5f, 1.5f, 0}), kBlue));
}

} // namespace
