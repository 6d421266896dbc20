/*
 * Writes small asset files into a temporary folder, points Resources at it and checks what the
 * loaders make of them: materials, textures, meshes, a cubemap and a prefab. Png and Glb build
 * binary files in memory, so each expected pixel and vertex can be read off the code. Assets are
 * named by path without extension, and loading one again gives the same object, which the tests
 * use to check references between files. The fixture registers loaders and component types before
 * a test and moves the root away afterwards.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Cubemap.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "tests/engine/resources/ResourceFolder.h"
#include "tests/support/EngineFixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A 2×1 picture: red on the left, half-transparent blue on the right, over a green row below.
std::string Png() {
    // The colours are all different from row to row and the alpha of the blue is not 255, so a
    // flipped image or a lost alpha channel shows up.
    const unsigned char rgba[] = {255, 0,   0, 255, 0, 0,   255, 128,  // top row, as files store it
                                  0,   255, 0, 255, 0, 255, 0,   255}; // bottom row
    std::string out;
    // The writer hands its bytes to a plain C callback, so the lambda can't capture and gets the
    // string through ctx. The last argument is the length of a row: 2 pixels × 4 bytes = 8.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), static_cast<size_t>(size));
        },
        &out, 2, 2, 4, rgba, 8);
    return out;
}

// Appends the value's bytes as they lie in memory, so the argument's type decides how many are
// written. Glb needs the little-endian order of its format, which a little-endian machine gives
// directly.
template <class T>
void Put(std::string& bytes, T value) {
    char b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    bytes.append(b, sizeof(T));
}

// One triangle facing +z in glTF's space, its node moved 1 along x; uv (0,0), (1,0), (0,1).
std::string Glb() {
    // The buffer holds 9 floats of positions (36 bytes), 6 floats of uv (24) and 3 indices of 2
    // bytes (6). The byte offsets 0, 36 and 60 in the JSON repeat this layout and must change with
    // it.
    std::string bin;
    for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) Put(bin, f);
    for (float f : {0.f, 0.f, 1.f, 0.f, 0.f, 1.f}) Put(bin, f);
    // The type of the loop variable matters: as int each index would take 4 bytes, while the
    // accessor declares 16-bit ones.
    for (uint16_t i : {0, 1, 2}) Put(bin, i);
    // Taken before the padding: the JSON gives the 66 bytes of real data, the chunk header further
    // down the padded 68.
    const size_t binLength = bin.size();
    while (bin.size() % 4) bin.push_back('\0');
    std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
        "nodes":[{"mesh":0,"translation":[1,0,0]}],
        "meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1},"indices":2}]}],
        "buffers":[{"byteLength":)" +
                       std::to_string(binLength) + R"(}],
        "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":24},
                       {"buffer":0,"byteOffset":60,"byteLength":6}],
        "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
                     {"bufferView":1,"componentType":5126,"count":3,"type":"VEC2"},
                     {"bufferView":2,"componentType":5123,"count":3,"type":"SCALAR"}]})";
    while (json.size() % 4) json.push_back(' ');
    std::string glb;
    Put(glb, uint32_t{0x46546C67});
    Put(glb, uint32_t{2});
    // Total length of the file: 12 bytes of header, then two chunks, each with 8 bytes of length
    // and type before its data. It is worked out after both paddings.
    Put(glb, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    Put(glb, static_cast<uint32_t>(json.size()));
    Put(glb, uint32_t{0x4E4F534A});
    glb += json;
    Put(glb, static_cast<uint32_t>(bin.size()));
    Put(glb, uint32_t{0x004E4942});
    glb += bin;
    return glb;
}

class RenderResources : public EngineTest {
protected:
    // Loaders let Resources::Load turn a file into an asset, and the registered types let a prefab
    // name its components as text, so both must be there before a test loads anything.
    void SetUp() override {
        EngineTest::SetUp();
        RegisterRenderLoaders();
        RegisterRenderTypes();
    }
    // The root is moved off the folder here, while the folder member still exists; it is destroyed
    // later, with the fixture.
    void TearDown() override {
        EngineTest::TearDown();
        Resources::SetRoot({});
    }
    ResourceFolder folder;
};

} // namespace

TEST_F(RenderResources, MaterialFileNamesShaderQueueValuesAndTextures) {
    folder.Write("Texture/Decals/star.png", Png());
    folder.Write("Material/DecalMat.mat.json", R"({"shader": "shader/Decal", "renderQueue": 3105,
        "colors": {"_Color": [1, 0, 0, 1], "_ReflectColor": [0.5, 0.5, 0.5]}, "floats": {"_Shine": 2},
        "textures": {"_MainTex": "Texture/Decals/star", "_SelectTex": "Texture/Missing"}})");
    folder.Write("Material/Plain.mat.json", R"({"shader": "shader/vertexColorDiffuse"})");
    folder.Write("Material/Broken.mat.json", R"({"shader": "shader/Nope"})");
    Resources::SetRoot(folder.root());

    LogCapture log;
    // The path differs in case from the file, and the material still takes its name from the file
    // as written, DecalMat.
    auto decal = Resources::Load<Material>("material/decalmat");
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->name(), "DecalMat");
    EXPECT_EQ(decal->shader(), Shader::Find("shader/Decal"));
    EXPECT_EQ(decal->renderQueue(), 3105);
    EXPECT_EQ(decal->color(), Color::red);
    // The file gives three numbers; the missing alpha becomes 1.
    EXPECT_EQ(decal->GetColor("_ReflectColor"), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FLOAT_EQ(decal->GetFloat("_Shine"), 2);
    // Compares pointers: the material holds the very texture that Resources returns for that path.
    EXPECT_EQ(decal->mainTexture(), Resources::Load<Texture2D>("Texture/Decals/star"));
    // A missing texture costs a warning and leaves the slot null, but the material itself loads.
    // An unknown shader, as in Broken, makes the whole load fail.
    EXPECT_EQ(decal->GetTexture("_SelectTex"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Texture/Missing"));

    // This file sets no renderQueue, so 2000 isn't read from it.
    EXPECT_EQ(Resources::Load<Material>("Material/Plain")->renderQueue(), 2000);
    EXPECT_EQ(Resources::Load<Material>("Material/Broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown shader"));
}

TEST_F(RenderResources, PngRowsStartAtTheBottom) {
    folder.Write("Texture/pic.png", Png());
    Resources::SetRoot(folder.root());
    auto tex = Resources::Load<Texture2D>("Texture/pic");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->height(), 2);
    // The file stores its top row first, while y = 0 is the bottom row here, so the red pixel is
    // at y = 1.
    EXPECT_EQ(tex->GetPixel32(0, 1), Color32(255, 0, 0, 255));
    EXPECT_EQ(tex->GetPixel32(1, 1), Color32(0, 0, 255, 128));
    EXPECT_EQ(tex->GetPixel32(0, 0), Color32(0, 255, 0, 255));
    // The picture is 2 wide, so x = 2 wraps round to 0.
    EXPECT_EQ(tex->GetPixel32(2, 1), tex->GetPixel32(0, 1)); // repeat
    tex->set_wrapMode(TextureWrapMode::Clamp);
    // Clamping pulls each coordinate to the nearest edge: x from 5 to 1, y from -3 to 0.
    EXPECT_EQ(tex->GetPixel32(5, -3), tex->GetPixel32(1, 0));
}

TEST_F(RenderResources, MeshFilesInEveryForm) {
    // Numbers may come as one flat list, like the vertices, or grouped by element, like the uv.
    folder.Write("Mesh/Tri.mesh.json", R"({"name": "tri", "vertices": [0,0,0, 0,1,0, 1,0,0],
        "uv": [[0,0],[0,1],[1,0]], "triangles": [0, 1, 2]})");
    folder.Write("Mesh/Wheel.mesh.json", R"({"type": "cylinder", "radius": 0.3, "height": 0.2, "axis": "x"})");
    // Parts with the same submesh number end up in one list, although the two for sub-mesh 0
    // aren't next to each other in the file.
    folder.Write("Mesh/Car.mesh.json", R"({"parts": [
        {"type": "box", "size": [2, 1, 4], "submesh": 0},
        {"type": "box", "size": [1.6, 0.6, 2], "position": [0, 0.8, -0.2], "submesh": 1},
        {"type": "quad", "size": [1, 0.2], "position": [0, 0.2, 2.01], "rotation": [0, 180, 0], "submesh": 0}]})");
    folder.Write("Mesh/Bad.mesh.json", R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "triangles": [0, 1, 3]})");
    folder.Write("Model/Tri.glb", Glb());
    Resources::SetRoot(folder.root());

    auto tri = Resources::Load<Mesh>("Mesh/Tri");
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->vertexCount(), 3);
    EXPECT_EQ(tri->uv()[1], Vector2(0, 1));
    ASSERT_EQ(tri->normals().size(), 3u); // computed: the triangle faces -z
    EXPECT_EQ(tri->normals()[0], Vector3::back);

    auto wheel = Resources::Load<Mesh>("Mesh/Wheel");
    ASSERT_NE(wheel, nullptr);
    // The axis runs along x, so the height 0.2 is the x size and twice the radius, 0.6, the other
    // two.
    EXPECT_EQ(wheel->bounds().size(), Vector3(0.2f, 0.6f, 0.6f));

    auto car = Resources::Load<Mesh>("Mesh/Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->subMeshCount(), 2);
    // A box has 6 faces of 2 triangles, 36 indices, and the quad adds 6.
    EXPECT_EQ(car->GetTriangles(0).size(), 36u + 6u);
    EXPECT_EQ(car->GetTriangles(1).size(), 36u);
    // Each axis has its own source: x = 2 / 2 from the large box, y = 0.8 + 0.3 from the small
    // one, and z = 2.01 from the quad just in front of the large box's face at 2.
    EXPECT_EQ(car->bounds().max(), Vector3(1, 1.1f, 2.01f));

    LogCapture log;
    // Index 3 with three vertices fails the whole load instead of giving a mesh without triangles.
    EXPECT_EQ(Resources::Load<Mesh>("Mesh/Bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "out of range"));

    auto glb = Resources::Load<Mesh>("Model/Tri");
    ASSERT_NE(glb, nullptr);
    // Mirrored into left-handed space: x negated after the node's move, v flipped.
    EXPECT_EQ(glb->vertices(), (std::vector<Vector3>{{-1, 0, 0}, {-2, 0, 0}, {-1, 1, 0}}));
    // v becomes 1 - v: (0,0) turns into (0,1) and (0,1) into (0,0).
    EXPECT_EQ(glb->uv(), (std::vector<Vector2>{{0, 1}, {1, 1}, {0, 0}}));
    // It still faces +z, as it did in the file.
    glb->RecalculateNormals();
    // Negating x alone would turn the face to -z. The vertices above keep their order, so it is
    // the indices that have to be reversed.
    EXPECT_EQ(glb->normals()[0], Vector3::forward);
}

TEST_F(RenderResources, TemplatesNameMeshesMaterialsAndLevels) {
    folder.Write("Mesh/Body.mesh.json", R"({"type": "box", "size": [2, 1, 4]})");
    folder.Write("Material/body.mat.json", R"({"shader": "shader/CarBody"})");
    folder.Write("Material/window.mat.json", R"({"shader": "shader/ReflectDiffuseCar"})");
    folder.Write("Texture/Sky.cubemap.json",
                 R"({"size": 4, "top": [0, 0, 1, 1], "horizon": [1, 1, 1, 1], "bottom": [0, 0, 0, 1]})");
    // The LODGroup refers to id 2, the Body child, which appears only later in the file, so a
    // reference can't be resolved until the children exist. The level's renderer is then the
    // MeshRenderer on that object.
    folder.Write("Car.prefab.json", R"({"name": "Car", "components": [
        {"type": "LODGroup", "fields": {"lods": [{"height": 0.25, "renderers": [{"ref": 2}]}]}},
        {"type": "SceneRenderSettings", "fields": {"customReflection": "Texture/Sky", "fog": true, "fogMode": "Linear"}}],
      "children": [
        {"name": "Body", "id": 2, "components": [
            {"type": "MeshFilter", "fields": {"mesh": "Mesh/Body"}},
            {"type": "MeshRenderer", "fields": {"materials": ["Material/body", "Material/window"], "shadowCastingMode": "Off"}}]},
        {"name": "Plate", "components": [
            {"type": "TextMesh", "fields": {"text": "A 123", "fontSize": 40, "characterSize": 0.2, "anchor": "MiddleCenter",
                                            "alignment": "Center", "fontStyle": "Bold"}}]}]})");
    Resources::SetRoot(folder.root());

    // LoadTemplate gives the stored object; the checks run on a copy of it.
    GameObject* car = Instantiate(Resources::LoadTemplate("Car"));
    ASSERT_NE(car, nullptr);
    auto* body = car->transform().Find("Body")->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(body, nullptr);
    // The component holds the same mesh object that Resources returns, not a copy.
    EXPECT_EQ(body->GetComponent<MeshFilter>()->sharedMesh(), Resources::Load<Mesh>("Mesh/Body"));
    ASSERT_EQ(body->sharedMaterials().size(), 2u);
    EXPECT_EQ(body->sharedMaterials()[1]->name(), "window");
    EXPECT_EQ(body->shadowCastingMode(), ShadowCastingMode::Off);

    auto* lod = car->GetComponent<LODGroup>();
    ASSERT_EQ(lod->lodCount(), 1);
    EXPECT_FLOAT_EQ(lod->GetLODs()[0].screenRelativeTransitionHeight, 0.25f);
    EXPECT_EQ(lod->GetLODs()[0].renderers[0].Get(), body); // the copy's renderer, not the template's
    // The largest side of the 2 × 1 × 4 body.
    EXPECT_FLOAT_EQ(lod->size(), 4);

    auto* plate = car->transform().Find("Plate")->gameObject().GetComponent<TextMesh>();
    EXPECT_EQ(plate->text(), "A 123");
    EXPECT_EQ(plate->anchor(), TextAnchor::MiddleCenter);
    EXPECT_EQ(plate->alignment(), TextAlignment::Center);
    EXPECT_EQ(plate->fontStyle(), FontStyle::Bold);
    // The file names no font, yet the text has one.
    EXPECT_NE(plate->font(), nullptr);

    // The SceneRenderSettings component in the prefab put its values into the static
    // RenderSettings, where they are read without going through the car.
    auto sky = RenderSettings::customReflection();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky, Resources::Load<Cubemap>("Texture/Sky"));
    // Pixel (2, 2) of a 4 × 4 face lies next to its centre, so the upper face shows nearly pure
    // top colour and the lower one nearly pure bottom colour.
    Color up = sky->GetPixel(CubemapFace::PositiveY, 2, 2), down = sky->GetPixel(CubemapFace::NegativeY, 2, 2);
    Color side = sky->GetPixel(CubemapFace::PositiveX, 2, 2); // just above the horizon
    EXPECT_LT(up.r, 0.2f);
    EXPECT_GT(up.b, 0.99f);
    EXPECT_LT(down.b, 0.2f);
    EXPECT_GT(side.r, 0.5f);
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::fogMode(), FogMode::Linear);

    // A second copy shares the assets and gets its own references.
    GameObject* again = Instantiate(car);
    auto* body2 = again->transform().Find("Body")->gameObject().GetComponent<MeshRenderer>();
    EXPECT_EQ(body2->sharedMaterials(), body->sharedMaterials());
    EXPECT_EQ(again->GetComponent<LODGroup>()->GetLODs()[0].renderers[0].Get(), body2);

    // Render settings are static and outlive the car; the reset is what drops the cubemap.
    Engine::Reset();
    EXPECT_EQ(RenderSettings::customReflection(), nullptr);
}
