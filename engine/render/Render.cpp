/*
 * Connects the render module to the engine: its per-frame work, its component fields and its file
 * loaders. RegisterRenderTypes first makes sure the frame hook is added, then binds each
 * component's data members to field names in the TypeRegistry; the JSON conversions for the less
 * plain field types come from RenderJson.h. RegisterRenderLoaders is independent of it and maps
 * file suffixes to load functions. Once added, the hook steps the particle systems after Update
 * and clears the module's global state on reset.
 */
#include "engine/render/Render.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/json/MathJson.h"
#include "engine/render/Cubemap.h"
#include "engine/render/GltfMeshLoader.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshJson.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderJson.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SceneRenderSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"

namespace engine {

void to_json(nlohmann::json& j, const ParticleSystemShape& s) {
    j = {{"shapeType", s.shapeType}, {"radius", s.radius}, {"angle", s.angle}, {"box", s.box}};
}

// Keys that are left out keep the value s already has, so partial JSON works as an override. With
// {"radius": 2} read into a fresh shape, the radius becomes 2 while the type stays Cone, the angle
// 25 and the box 1 by 1 by 1. JSON that is not an object makes value() throw.
void from_json(const nlohmann::json& j, ParticleSystemShape& s) {
    if (j.contains("shapeType")) j.at("shapeType").get_to(s.shapeType);
    s.radius = j.value("radius", s.radius);
    s.angle = j.value("angle", s.angle);
    if (j.contains("box")) j.at("box").get_to(s.box);
}

namespace {

class RenderEngineSystem : public EngineSystem {
public:
    void AfterUpdate() override {
        // Read once, so every system advances by the same step in a frame.
        const float dt = Time::deltaTime();
        // allSystems returns its list by value, so the loop walks a snapshot and a change to the
        // set of enabled systems does not disturb the iteration.
        for (ParticleSystem* p : ParticleSystem::allSystems()) p->Simulate(dt);
    }
    // Both of these are static state that outlives a scene, so without this the fog, sky or draw
    // target of one run would carry over into the next.
    void OnReset() override {
        RenderSettings::Reset();
        RenderTexture::set_active(nullptr);
    }
};

} // namespace

// The engine is handed the address of the system, so the object has static storage and lives until
// the program ends. The flag makes repeated calls harmless: a second registration of the render
// types does not add a second hook, which would step the particles twice per frame.
void RenderSystem::EnsureAdded() {
    static RenderEngineSystem system;
    static bool added = false;
    if (added) return;
    added = true;
    Engine::AddSystem(&system);
}

// The fields every renderer shares.
template <class R>
struct RendererFields {
    // R is the concrete component while the members belong to its base Renderer, so one list
    // serves the three renderer types registered below. The value types are written out, and the
    // template keyword is required because the type of b depends on R. Returning the binder lets
    // callers chain their own fields after the shared ones.
    static TypeRegistry::Binder<R>& Add(TypeRegistry::Binder<R>& b) {
        return b.template Field<std::vector<std::shared_ptr<Material>>>("materials", &Renderer::materials_)
            .template Field<int>("sortingOrder", &Renderer::sortingOrder_)
            .template Field<ShadowCastingMode>("shadowCastingMode", &Renderer::shadowCastingMode_)
            .template Field<bool>("receiveShadows", &Renderer::receiveShadows_);
    }
};

// The strings are the field names used outside the code, so a member can be renamed freely but
// changing a string changes the data format. Classes with private members name this function as a
// friend so that it can take pointers to them. A Field entry refers to the data member itself and
// not to its setter.
void RegisterRenderTypes() {
    RenderSystem::EnsureAdded();
    TypeRegistry& registry = TypeRegistry::Get();

    registry.Register<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::sharedMesh_);

    auto meshRenderer = registry.Register<MeshRenderer>("MeshRenderer");
    RendererFields<MeshRenderer>::Add(meshRenderer);

    auto line = registry.Register<LineRenderer>("LineRenderer");
    RendererFields<LineRenderer>::Add(line)
        .Field("positions", &LineRenderer::positions_)
        .Field("startWidth", &LineRenderer::startWidth_)
        .Field("endWidth", &LineRenderer::endWidth_)
        .Field("startColor", &LineRenderer::startColor_)
        .Field("endColor", &LineRenderer::endColor_)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace_)
        .Field("loop", &LineRenderer::loop_);

    auto particles = registry.Register<ParticleSystemRenderer>("ParticleSystemRenderer");
    RendererFields<ParticleSystemRenderer>::Add(particles).Field("renderMode", &ParticleSystemRenderer::renderMode_);

    // The anchor is the one entry here bound through a getter and a setter instead of a member, so
    // reading and writing it runs TextMesh code.
    registry.Register<TextMesh>("TextMesh")
        .Field("text", &TextMesh::text_)
        .Field("font", &TextMesh::font_)
        .Field("fontSize", &TextMesh::fontSize_)
        .Field("fontStyle", &TextMesh::fontStyle_)
        .Field("characterSize", &TextMesh::characterSize_)
        .Field("lineSpacing", &TextMesh::lineSpacing_)
        .Property<TextMesh::AnchorValue>("anchor", &TextMesh::anchorValue, &TextMesh::set_anchorValue)
        .Field("alignment", &TextMesh::alignment_)
        .Field("color", &TextMesh::color_);

    // The levels go through the FieldCodec for LOD lists in RenderJson.h, which stores their
    // renderers as object references.
    registry.Register<LODGroup>("LODGroup")
        .Field("lods", &LODGroup::lods_)
        .Field("localReferencePoint", &LODGroup::localReferencePoint_)
        .Field("size", &LODGroup::size_);

    registry.Register<Light>("Light")
        .Field("type", &Light::type_)
        .Field("color", &Light::color_)
        .Field("intensity", &Light::intensity_)
        .Field("bounceIntensity", &Light::bounceIntensity_)
        .Field("range", &Light::range_)
        .Field("spotAngle", &Light::spotAngle_)
        .Field("cullingMask", &Light::cullingMask_)
        .Field("shadows", &Light::shadows_);

    registry.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView_)
        .Field("nearClipPlane", &Camera::near_)
        .Field("farClipPlane", &Camera::far_)
        .Field("orthographic", &Camera::orthographic_)
        .Field("orthographicSize", &Camera::orthographicSize_)
        .Field("rect", &Camera::rect_)
        .Field("depth", &Camera::depth_)
        .Field("cullingMask", &Camera::cullingMask_)
        .Field("clearFlags", &Camera::clearFlags_)
        .Field("backgroundColor", &Camera::backgroundColor_)
        .Field("targetTexture", &Camera::targetTexture_);

    // Just the settings are bound. The play state, the clock, the emission debt, the live
    // particles and the generator are left out, so they are not part of a component's stored
    // fields.
    registry.Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration_)
        .Field("loop", &ParticleSystem::loop_)
        .Field("playOnAwake", &ParticleSystem::playOnAwake_)
        .Field("emissionRate", &ParticleSystem::emissionRate_)
        .Field("startLifetime", &ParticleSystem::startLifetime_)
        .Field("startSpeed", &ParticleSystem::startSpeed_)
        .Field("startSize", &ParticleSystem::startSize_)
        .Field("startColor", &ParticleSystem::startColor_)
        .Field("gravityModifier", &ParticleSystem::gravityModifier_)
        .Field("maxParticles", &ParticleSystem::maxParticles_)
        .Field("simulationSpace", &ParticleSystem::simulationSpace_)
        .Field("shape", &ParticleSystem::shape_)
        .Field("randomSeed", &ParticleSystem::randomSeed_);

    // Each name has a counterpart in RenderSettings, so a new scene-wide setting has to be added
    // in both places and listed here.
    registry.Register<SceneRenderSettings>("SceneRenderSettings")
        .Field("customReflection", &SceneRenderSettings::customReflection)
        .Field("reflectionIntensity", &SceneRenderSettings::reflectionIntensity)
        .Field("ambientLight", &SceneRenderSettings::ambientLight)
        .Field("ambientIntensity", &SceneRenderSettings::ambientIntensity)
        .Field("fog", &SceneRenderSettings::fog)
        .Field("fogColor", &SceneRenderSettings::fogColor)
        .Field("fogMode", &SceneRenderSettings::fogMode)
        .Field("fogDensity", &SceneRenderSettings::fogDensity)
        .Field("fogStartDistance", &SceneRenderSettings::fogStartDistance)
        .Field("fogEndDistance", &SceneRenderSettings::fogEndDistance)
        .Field("skybox", &SceneRenderSettings::skybox);
}

void RegisterRenderLoaders() {
    // The written return type turns each loader's own pointer into a pointer to Asset, which gives
    // all six lambdas the same result type.
    auto mesh = [](const std::filesystem::path& f) -> std::shared_ptr<Asset> { return MeshJson::Load(f); };
    auto gltf = [](const std::filesystem::path& f) -> std::shared_ptr<Asset> { return GltfMeshLoader::Load(f); };
    auto material = [](const std::filesystem::path& f) -> std::shared_ptr<Asset> { return Material::Load(f); };
    auto image = [](const std::filesystem::path& f) -> std::shared_ptr<Asset> { return Texture2D::FromFile(f); };
    auto cube = [](const std::filesystem::path& f) -> std::shared_ptr<Asset> { return Cubemap::Load(f); };
    auto font = [](const std::filesystem::path& f) -> std::shared_ptr<Asset> { return Font::FromFile(f); };
    // The JSON assets use double suffixes because the last extension alone cannot tell them apart:
    // rock.mesh.json and rock.mat.json both end in .json. The type passed last is the kind of
    // asset the loader produces.
    Resources::RegisterLoader(".mesh.json", mesh, typeid(Mesh));
    Resources::RegisterLoader(".glb", gltf, typeid(Mesh));
    Resources::RegisterLoader(".gltf", gltf, typeid(Mesh));
    Resources::RegisterLoader(".mat.json", material, typeid(Material));
    for (const char* ext : {".png", ".jpg", ".jpeg", ".tga", ".bmp"})
        Resources::RegisterLoader(ext, image, typeid(Texture2D));
    Resources::RegisterLoader(".cubemap.json", cube, typeid(Cubemap));
    for (const char* ext : {".ttf", ".otf", ".ttc"}) Resources::RegisterLoader(ext, font, typeid(Font));
}

} // namespace engine
