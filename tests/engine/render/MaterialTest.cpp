/*
 * Checks shader lookup, material properties and the copies a renderer makes for itself. A material
 * starts from its shader's defaults and lays its own values over them, so a getter's result can
 * come from either. In the renderer tests the shared getters return the materials in use without
 * copying, while material and materials first replace shared ones with copies private to that
 * renderer. Object identity is what tells the two apart.
 */
#include "engine/render/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

std::shared_ptr<Material> Named(const char* name, const char* shader = "shader/ReflectDiffuseCar") {
    auto m = std::make_shared<Material>(Shader::Find(shader));
    m->set_name(name);
    return m;
}

} // namespace

TEST(Shader, FindsBuiltinsByNameOnly) {
    auto a = Shader::Find("shader/ReflectDiffuseCar");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Shader::Find("SHADER/reflectdiffusecar"), a); // one shared instance, any case
    EXPECT_EQ(a->name(), "shader/ReflectDiffuseCar");

    // Set up after the successful lookups, so it captures only what the failed one logs.
    LogCapture log;
    EXPECT_EQ(Shader::Find("shader/Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "shader/Missing"));
    EXPECT_FALSE(Shader::Exists("shader/Missing"));
}

TEST(Material, HasPropertyFromTheShaderOrItsOwnValues) {
    struct Case {
        const char* shader;
        const char* property;
        bool has;
    };
    // Some rows contrast shaders on one property: _IsSelected is found on shader/EditorDecal but
    // not on shader/Decal, so an answer that ignores the shader fails.
    const Case cases[] = {
        {"shader/ReflectDiffuseCar", "_Cube", true},
        {"shader/ReflectDiffuseCar", "_ReflectAmount", true},
        {"shader/ReflectDiffuseCar", "_Color", true},
        {"shader/ReflectDiffuseCar", "_MainTex", true},
        {"shader/vertexColorDiffuse", "_Cube", false},
        {"shader/EditorDecal", "_IsSelected", true},
        {"shader/Decal", "_IsSelected", false},
        {"shader/NoColor", "_Color", false},
        {"Standard", "_Metallic", true},
        {"UI/Default", "_Cube", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Material(Shader::Find(c.shader)).HasProperty(c.property), c.has) << c.shader << " " << c.property;

    Material m(Shader::Find("shader/NoColor"));
    // The shader need not declare a property for a material to hold it, and setting it is enough
    // for HasProperty to find it.
    m.SetFloat("_Brightness", 2);
    EXPECT_TRUE(m.HasProperty("_Brightness"));
    // A material without a shader is allowed and simply has no properties until it is given
    // values.
    Material bare(nullptr);
    EXPECT_FALSE(bare.HasProperty("_Color"));
}

TEST(Material, ValuesDefaultToTheShaderAndQueueFollowsIt) {
    Material m(Shader::Find("shader/ReflectDiffuseCar"));
    EXPECT_EQ(m.color(), Color::white);
    EXPECT_FLOAT_EQ(m.GetFloat("_ReflectAmount"), 0.5f);
    EXPECT_EQ(m.GetTexture("_Cube"), nullptr);
    EXPECT_EQ(m.renderQueue(), 2000);

    // A queue set on the material outranks the shader's and survives a change of shader. Setting
    // -1 drops it, and the queue then comes from the current shader, 3100, not from the first
    // one's 2000.
    m.set_renderQueue(1800);
    m.set_shader(Shader::Find("shader/Decal"));
    EXPECT_EQ(m.renderQueue(), 1800); // its own queue stays
    m.set_renderQueue(-1);
    EXPECT_EQ(m.renderQueue(), 3100); // back to the shader's

    m.SetColor("_ReflectColor", Color::red);
    m.SetVector("_ReflectColor", {0, 1, 0, 1}); // colours and vectors are one store
    // The vector (0, 1, 0, 1) read as red, green, blue and alpha is green, so the later write has
    // replaced the red one.
    EXPECT_EQ(m.GetColor("_ReflectColor"), Color::green);
    auto tex = std::make_shared<Texture2D>(2, 2);
    // The main texture is the _MainTex property under another name, so either way of access sees
    // the other's value.
    m.set_mainTexture(tex);
    EXPECT_EQ(m.GetTexture("_MainTex"), tex);
}

TEST(Material, CopyKeepsNameAndValuesButIsIndependent) {
    auto body = Named("body");
    body->set_color(Color::blue);
    body->set_renderQueue(2100);
    Material copy(*body);
    // A plain copy keeps the name as it is. The " (Instance)" suffix appears only on copies made
    // by a renderer.
    EXPECT_EQ(copy.name(), "body");
    EXPECT_EQ(copy.shader(), body->shader());
    EXPECT_EQ(copy.renderQueue(), 2100);
    EXPECT_EQ(copy.color(), Color::blue);
    copy.set_color(Color::red);
    EXPECT_EQ(body->color(), Color::blue);
}

class RendererMaterials : public EngineTest {};

TEST_F(RendererMaterials, InstancesLeaveTheSharedMaterialsAlone) {
    // Both renderers get the same two objects, so a change leaking out of the first one's copies
    // would show in the second.
    auto body = Named("body"), window = Named("window");
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
    a->set_sharedMaterials({body, window});
    b->set_sharedMaterials({body, window});

    // This call makes the copies, one for each slot, and puts them in place of the shared
    // materials on this renderer alone.
    std::vector<std::shared_ptr<Material>> mine = a->materials();
    ASSERT_EQ(mine.size(), 2u);
    // Shared pointers compare by address, so a copy with equal values still counts as different,
    // and a needless second copy would fail the checks further down.
    EXPECT_NE(mine[0], body);
    EXPECT_NE(mine[1], window);
    EXPECT_EQ(mine[0]->name(), "body (Instance)");
    mine[0]->set_color(Color::red);
    mine[0]->set_renderQueue(3101);

    EXPECT_EQ(body->color(), Color::white);
    EXPECT_EQ(body->renderQueue(), 2000);
    EXPECT_EQ(b->sharedMaterials(), (std::vector<std::shared_ptr<Material>>{body, window}));
    // The renderer draws its instances from now on, and keeps handing out the same ones.
    EXPECT_EQ(a->sharedMaterials(), mine);
    EXPECT_EQ(a->materials(), mine);
    EXPECT_EQ(a->material(), mine[0]);

    // Assigning them back (read, modify, assign) does not copy again.
    a->set_materials(mine);
    EXPECT_EQ(a->materials(), mine);
    EXPECT_EQ(a->materials()[0]->name(), "body (Instance)");
}

TEST_F(RendererMaterials, MaterialCopiesOnlyTheFirstSlot) {
    auto body = Named("body"), window = Named("window");
    auto* r = GameObject::Create("car")->AddComponent<MeshRenderer>();
    // With no materials assigned, both getters return null instead of reading a first slot that
    // does not exist.
    EXPECT_EQ(r->material(), nullptr);
    EXPECT_EQ(r->sharedMaterial(), nullptr);
    r->set_sharedMaterials({body, window});
    auto first = r->material();
    EXPECT_NE(first, body);
    EXPECT_EQ(r->sharedMaterials()[1], window);

    // A new shared material replaces the instance, and is copied afresh on access.
    r->set_sharedMaterial(body);
    EXPECT_EQ(r->sharedMaterial(), body);
    // first still holds the old instance, so its address cannot be reused for the new copy and the
    // comparison stays meaningful.
    EXPECT_NE(r->material(), first);
    EXPECT_NE(r->material(), body);
}
