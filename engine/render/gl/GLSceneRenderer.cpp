/*
 * Draws the world one camera at a time, turning its renderers into a sorted list of draw items.
 * BeginFrame must run first, because it takes the snapshot of renderers, LOD groups and lights
 * that each following Render reads. Render sets up the viewport and clears it, draws the sky, then
 * has Collect and AddRenderer turn visible renderers into items, Sort order them and Draw issue
 * one GL call for each item that has indices. Items last for one Render call, while the shader
 * pass lookup, the GL programs and the fallback textures stay for the renderer's life. The mesh,
 * texture, text and line data come from caches owned elsewhere, and the draw count is added to a
 * counter held by the caller.
 */
#include "engine/render/gl/GLSceneRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Cubemap.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/Frustum.h"
#include "engine/render/gl/GLDynamicGeometry.h"
#include "engine/render/gl/GLGlyphAtlas.h"
#include "engine/render/gl/GLMeshCache.h"
#include "engine/render/gl/GLProgram.h"
#include "engine/render/gl/GLShaderPass.h"
#include "engine/render/gl/GLShaderSources.h"
#include "engine/render/gl/GLTextureCache.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine::gl {

namespace {

// Queue 2500 itself still counts as opaque, since Sort tests for queues greater than this.
constexpr int kLastOpaqueQueue = 2500;

// What draws text, particles and lines whose renderer names no material: their own colours.
const std::shared_ptr<Material>& DefaultMaterial(const char* shader) {
    // The map keeps these materials alive until the program ends, which draw items need because
    // they hold plain Material pointers. A returned reference also survives later insertions, as
    // unordered_map does not move its elements.
    static std::unordered_map<std::string, std::shared_ptr<Material>> materials;
    auto& m = materials[shader];
    if (!m) m = std::make_shared<Material>(Shader::Find(shader));
    return m;
}

// A soft round spot: what particles show when their material has no picture.
const std::shared_ptr<Texture2D>& SoftSpot() {
    // Built on first use and then shared by every particle draw that needs it.
    static const std::shared_ptr<Texture2D> t = [] {
        constexpr int n = 32;
        auto spot = std::make_shared<Texture2D>(n, n);
        spot->set_name("particle");
        spot->set_wrapMode(TextureWrapMode::Clamp);
        std::vector<Color32> pixels(n * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Maps pixel centres to -1..1: with n = 32, x = 0 gives -0.96875 and x = 31 gives
                // 0.96875, so the spot is symmetrical. The alpha below is full up to distance 0.4
                // from the middle and zero from 1 on, which leaves the corners transparent.
                const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1,
                            dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
                // Solid in the middle, fading smoothly over the outer part.
                const float a = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) / 0.6f, 0.0f, 1.0f);
                // Smoothstep, flat at both ends so no ring shows where the fade begins or stops.
                // At distance 0.7, a is about 0.5 and so is the result; a = 0.25 gives about 0.16.
                const float smooth = a * a * (3 - 2 * a);
                pixels[static_cast<size_t>(y * n + x)] = Color32(255, 255, 255, static_cast<uint8_t>(smooth * 255));
            }
        spot->SetPixels32(pixels);
        spot->Apply();
        return spot;
    }();
    return t;
}

// Looks at the first slot only: a list with an empty first slot is replaced whole by the default
// material, even if later slots are filled.
bool NoMaterial(const std::vector<std::shared_ptr<Material>>& materials) { return materials.empty() || !materials[0]; }

// Makes a texture of one texel, or one per face for a cube map. The caller owns the returned name,
// and the texture stays bound to the active unit.
GLuint SolidTexture(GLenum target, const uint8_t rgba[4]) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(target, id);
    if (target == GL_TEXTURE_CUBE_MAP) {
        // The six face targets have consecutive values, so adding f walks through them. A cube map
        // is only complete when every face has an image of the same size.
        for (int f = 0; f < 6; ++f)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f), 0, GL_RGBA8, 1, 1, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, rgba);
    } else {
        glTexImage2D(target, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    // Filtering without mipmaps needs nothing beyond the level 0 uploaded above.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

// The range test comes first because shifting by a negative count or by 32 and more is undefined.
// With mask 5 (bits 0 and 2), layer 2 passes and layer 1 does not.
bool InMask(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

// Drops alpha, for uniforms that take three components.
Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

} // namespace

// Stores references, so the caches and the counter must outlive this object. The GL context must
// be current, as programs and textures are created here.
GLSceneRenderer::GLSceneRenderer(GLMeshCache& meshes, GLTextureCache& textures, GLDynamicGeometry& dynamic,
                                 GLGlyphAtlas& atlas, int& drawCalls)
    : meshes_(meshes), textures_(textures), dynamic_(dynamic), atlas_(atlas), drawCalls_(drawCalls) {
    lit_ = std::make_unique<GLProgram>("lit", kSceneVertexShader, kLitFragmentShader);
    unlit_ = std::make_unique<GLProgram>("unlit", kSceneVertexShader, kUnlitFragmentShader);
    sky_ = std::make_unique<GLProgram>("skybox", kSkyboxVertexShader, kSkyboxFragmentShader);
    // Two-dimensional textures on units 0 and 2 (the emission map), cube maps on unit 1: a unit
    // never serves both kinds.
    for (GLProgram* p : {lit_.get(), unlit_.get(), sky_.get()}) {
        // Sampler units are part of a program's own state, so setting them once is enough, but the
        // program has to be in use while they are set.
        p->Use();
        p->Set("u_mainTexture", 0);
        p->Set("u_cube", 1);
        p->Set("u_emissionMap", 2);
    }
    glUseProgram(0);
    // The core profile refuses to draw without a vertex array bound, even when no attribute is
    // read, as in DrawSky.
    glGenVertexArrays(1, &emptyVertexArray_);
    // BindTexture falls back on these: white leaves a colour multiplied by it unchanged, black
    // adds no reflected light.
    const uint8_t white[4] = {255, 255, 255, 255}, black[4] = {0, 0, 0, 255};
    whiteTexture_ = SolidTexture(GL_TEXTURE_2D, white);
    blackCube_ = SolidTexture(GL_TEXTURE_CUBE_MAP, black);
}

// Deletes the GL names made directly by the constructor, so the context must still be current.
GLSceneRenderer::~GLSceneRenderer() {
    glDeleteVertexArrays(1, &emptyVertexArray_);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteTextures(1, &blackCube_);
}

// The lists hold plain pointers, so the objects must stay alive until the frame's last Render.
// Whether each is enabled is checked later, in Collect and SetLights, so a change between two
// cameras still counts, but objects added after this call wait for the next one.
void GLSceneRenderer::BeginFrame() {
    renderers_ = GameObject::FindObjectsOfType<Renderer>();
    lodGroups_ = GameObject::FindObjectsOfType<LODGroup>();
    lights_ = Light::allLights();
}

Matrix4x4 GLSceneRenderer::Projection(const Camera& camera, float viewportAspect) const {
    // A camera whose aspect follows its pixel rect takes the viewport's, which is the size
    // drawn even when the screen size it was told differs.
    Rect p = camera.pixelRect();
    // A camera told of a 1600×1200 screen has an automatic aspect of 1.333; drawn into 1280×720 it
    // takes 1.778 instead. An aspect set by hand to 2 differs from the automatic one and is kept.
    const float automatic = p.height > 0 ? p.width / p.height : 1.0f;
    const float aspect = std::fabs(camera.aspect() - automatic) < 1e-5f ? viewportAspect : camera.aspect();
    if (camera.orthographic()) {
        // The orthographic size is half the height: size 5 with aspect 1.6 shows -8..8 across and
        // -5..5 up.
        const float h = camera.orthographicSize(), w = h * aspect;
        return Matrix4x4::Ortho(-w, w, -h, h, camera.nearClipPlane(), camera.farClipPlane());
    }
    return Matrix4x4::Perspective(camera.fieldOfView(), aspect, camera.nearClipPlane(), camera.farClipPlane());
}

// Expects the depth test to be enabled already, since only DrawSky touches that switch and a
// camera may draw no sky.
void GLSceneRenderer::Render(Camera& camera, GLuint screen, int screenWidth, int screenHeight) {
    const std::shared_ptr<RenderTexture>& target = camera.targetTexture();
    GLuint framebuffer = screen;
    int width = screenWidth, height = screenHeight;
    if (target) {
        const GLRenderTarget* t = textures_.Target(target);
        // Leaves before any GL state of this function is changed, so the camera is simply skipped.
        if (!t) return;
        framebuffer = t->framebuffer;
        width = t->width;
        height = t->height;
    }
    const Rect r = camera.rect();
    // Edges are rounded rather than sizes, so neighbouring cameras meet exactly. On a width of
    // 101, the left half covers 0 to 51 and the right half starts at 51 and is 50 wide, with no
    // gap or overlap.
    const int x = static_cast<int>(std::lround(r.x * static_cast<float>(width)));
    const int y = static_cast<int>(std::lround(r.y * static_cast<float>(height)));
    const int w = static_cast<int>(std::lround(r.xMax() * static_cast<float>(width))) - x;
    const int h = static_cast<int>(std::lround(r.yMax() * static_cast<float>(height))) - y;
    // Skips viewports that round away to nothing, which also keeps the aspect division below from
    // dividing by zero.
    if (w <= 0 || h <= 0) return;

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor box. Without it, a split-screen camera
    // would wipe its neighbours' pixels.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // Clearing also obeys the write masks, so a depth mask left off by an earlier draw would keep
    // the old depth values.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Color bg = camera.backgroundColor();
    switch (camera.clearFlags()) {
    // Skybox clears to the background colour as well, because DrawSky draws nothing when no cube
    // map is found.
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    // Keeps the colours already there, so this camera's picture is layered over that of an earlier
    // one.
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
    }

    View view;
    view.position = camera.transform().position();
    view.forward = camera.transform().forward();
    view.viewProjection =
        Projection(camera, static_cast<float>(w) / static_cast<float>(h)) * camera.worldToCameraMatrix();
    // Comes before the items because the sky writes no depth: whatever is drawn later covers it.
    if (camera.clearFlags() == CameraClearFlags::Skybox) DrawSky(camera, view.viewProjection);

    std::vector<Item> items;
    Collect(camera, view, items);
    Sort(items);
    for (const Item& item : items) Draw(item, view);

    // Puts back the state that the last item may have left changed, so later drawing does not
    // inherit it. Unbinding the vertex array keeps later element buffer binds from altering a
    // mesh's own.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    if (target) target->MarkRendered();
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
}

void GLSceneRenderer::Collect(const Camera& camera, const View& view, std::vector<Item>& items) {
    // Renderers of the levels a LOD group does not pick stay hidden.
    std::unordered_set<const Renderer*> hidden;
    // Each active group first hides the renderers of every level and then reveals those of the
    // chosen one, so a renderer shared by levels 0 and 1 shows for either. A level out of range,
    // such as -1, leaves the whole group hidden. A disabled group hides nothing.
    for (LODGroup* group : lodGroups_) {
        if (!group->isActiveAndEnabled()) continue;
        const int level = group->SelectLOD(camera);
        const auto& lods = group->GetLODs();
        for (size_t i = 0; i < lods.size(); ++i)
            for (const auto& ref : lods[i].renderers)
                if (const Renderer* r = ref.Get()) hidden.insert(r);
        if (level >= 0 && level < static_cast<int>(lods.size()))
            for (const auto& ref : lods[static_cast<size_t>(level)].renderers)
                if (const Renderer* r = ref.Get()) hidden.erase(r);
    }
    const Frustum frustum(view.viewProjection);
    for (Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled() || !InMask(camera.cullingMask(), r->gameObject().layer()) || hidden.count(r))
            continue;
        AddRenderer(*r, camera, view, frustum, items);
    }
}

// Finds the mesh, matrix, world box and materials for the renderer's kind, then adds one item per
// drawable sub-mesh. Particles and lines are tested against the frustum before their geometry is
// built, to save that work; text is built first because its box comes from the mesh.
void GLSceneRenderer::AddRenderer(Renderer& renderer, const Camera& camera, const View& view, const Frustum& frustum,
                                  std::vector<Item>& items) {
    std::shared_ptr<Mesh> mesh;
    // Stays identity for particles and lines, whose vertices are therefore taken as world
    // positions.
    Matrix4x4 model = Matrix4x4::identity;
    Bounds bounds;
    bool glyphs = false, particles = false;
    std::vector<std::shared_ptr<Material>> materials = renderer.sharedMaterials();

    if (dynamic_cast<MeshRenderer*>(&renderer)) {
        model = renderer.localToWorldMatrix();
        // A text component takes precedence: when one is present, the mesh filter is not
        // consulted.
        if (const TextMesh* text = renderer.GetComponent<TextMesh>()) {
            mesh = dynamic_.Text(*text);
            if (!mesh) return;
            bounds = Renderer::TransformBounds(mesh->bounds(), model);
            glyphs = true;
            if (NoMaterial(materials)) materials = {DefaultMaterial("UI/Default")};
        } else {
            const MeshFilter* filter = renderer.GetComponent<MeshFilter>();
            if (!filter || !filter->sharedMesh()) return;
            mesh = filter->sharedMesh();
            bounds = renderer.bounds();
        }
        if (!frustum.Intersects(bounds)) return;
    } else if (auto* particleRenderer = dynamic_cast<ParticleSystemRenderer*>(&renderer)) {
        const ParticleSystem* system = renderer.GetComponent<ParticleSystem>();
        if (!system || system->particleCount() == 0) return;
        bounds = renderer.bounds();
        if (!frustum.Intersects(bounds)) return;
        mesh = dynamic_.Particles(*particleRenderer, *system, camera);
        particles = true;
        if (NoMaterial(materials)) materials = {DefaultMaterial("Particles/Alpha Blended")};
    } else if (auto* line = dynamic_cast<LineRenderer*>(&renderer)) {
        bounds = renderer.bounds();
        if (!frustum.Intersects(bounds)) return;
        mesh = dynamic_.Line(*line, camera);
        if (NoMaterial(materials)) materials = {DefaultMaterial("Sprites/Default")};
    }
    // Also ends the call for renderer kinds that match none of the branches above.
    if (!mesh) return;

    // Sub-meshes pair with materials by index, and the surplus on either side is ignored: three
    // sub-meshes with two materials draw the first two.
    const int subMeshes = std::min(mesh->subMeshCount(), static_cast<int>(materials.size()));
    for (int s = 0; s < subMeshes; ++s) {
        Material* material = materials[static_cast<size_t>(s)].get();
        // An empty slot skips just its own sub-mesh; the others still draw.
        if (!material || !material->shader() || mesh->GetIndices(s).empty()) continue;
        const GLShaderPass* pass = PassFor(material->shader().get());
        // Sky passes are left out because Draw chooses between the lit and unlit programs only.
        if (!pass || !pass->draws() || pass->program == GLProgramKind::Skybox) continue;
        Item item;
        item.pass = pass;
        item.material = material;
        // Shares ownership, so geometry built for this camera lives until its item is drawn.
        item.mesh = mesh;
        item.subMesh = s;
        item.model = model;
        item.bounds = bounds;
        item.layer = renderer.gameObject().layer();
        item.queue = material->renderQueue();
        item.sortingOrder = renderer.sortingOrder();
        // Depth along the view direction, not straight-line distance: a centre offset by (3, 0, 4)
        // from a camera looking along +z gives 4, not 5. It is negative when the centre lies
        // behind the camera.
        item.distance = Vector3::Dot(bounds.center - view.position, view.forward);
        // Depends on the queue as well as the pass, so one shader may draw solid in one queue and
        // blended in another.
        item.blended = pass->BlendFor(item.queue) != GLBlend::Opaque;
        item.glyphs = glyphs;
        item.particles = particles;
        item.order = items.size();
        items.push_back(std::move(item));
    }
}

// A shader without a pass is remembered as null, so its name is looked up just once.
const GLShaderPass* GLSceneRenderer::PassFor(const Shader* shader) {
    auto it = passes_.find(shader);
    if (it == passes_.end()) it = passes_.emplace(shader, GLShaderPass::Find(shader->name())).first;
    return it->second;
}

void GLSceneRenderer::Sort(std::vector<Item>& items) {
    // Solid draws of the opaque queues first, then the blended draws of those queues (skid
    // marks), so they blend over whatever solid surface is behind them whatever its queue,
    // then the transparent queues.
    auto group = [](const Item& i) { return i.queue > kLastOpaqueQueue ? 2 : i.blended ? 1 : 0; };
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        const int ga = group(a), gb = group(b);
        if (ga != gb) return ga < gb;
        if (a.queue != b.queue) return a.queue < b.queue;
        // Program and material only settle exact ties in distance, where they keep items sharing
        // state together.
        if (ga == 0) {
            if (a.distance != b.distance) return a.distance < b.distance;
            if (a.pass->program != b.pass->program) return a.pass->program < b.pass->program;
            if (a.material != b.material) return a.material < b.material;
            return a.order < b.order;
        }
        // Sorting order outranks distance here: order 1 draws after order 0 of the same queue even
        // when it is farther away. It has no effect on the opaque queues.
        if (ga == 2 && a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.distance != b.distance) return a.distance > b.distance;
        // std::sort is not stable, so the unique collection number is what keeps equal items from
        // swapping places and flickering.
        return a.order < b.order;
    });
}

void GLSceneRenderer::DrawSky(const Camera& camera, const Matrix4x4& viewProjection) {
    std::shared_ptr<Texture> cube;
    Color tint(0.5f, 0.5f, 0.5f, 0.5f);
    float exposure = 1, rotation = 0;
    const std::shared_ptr<Material>& sky = RenderSettings::skybox();
    // Settings are read only from a material whose shader has a sky pass; otherwise the neutral
    // defaults above apply.
    if (sky && sky->shader() && GLShaderPass::Find(sky->shader()->name()) &&
        GLShaderPass::Find(sky->shader()->name())->program == GLProgramKind::Skybox) {
        cube = sky->GetTexture("_Tex");
        tint = sky->GetColor("_Tint");
        exposure = sky->GetFloat("_Exposure");
        rotation = sky->GetFloat("_Rotation");
    }
    // Without a sky of its own the scene's reflection map is the sky, so reflections match it.
    if (!std::dynamic_pointer_cast<Cubemap>(cube)) cube = RenderSettings::customReflection();
    if (!cube) return;
    sky_->Use();
    sky_->Set("u_inverseViewProjection", viewProjection.inverse());
    sky_->Set("u_tint", tint);
    sky_->Set("u_exposure", exposure);
    sky_->Set("u_rotation", rotation);
    BindTexture(1, cube, GL_TEXTURE_CUBE_MAP);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVertexArray_);
    // No vertex buffer is involved, so the vertex shader has to derive the three corners from the
    // vertex index.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    // Draw sets blending, culling and the depth mask for itself but never the depth test, so it
    // must be turned back on here.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    (void)camera;
}

// Binds the texture, or the white or black fallback when it has no GL name or is of the wrong
// kind. The unit's sampler thus never reads what an earlier draw left bound.
void GLSceneRenderer::BindTexture(int unit, const std::shared_ptr<Texture>& texture, GLenum wanted) {
    GLenum target = GL_TEXTURE_2D;
    GLuint id = textures_.Get(texture, target);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    if (!id || target != wanted) id = wanted == GL_TEXTURE_CUBE_MAP ? blackCube_ : whiteTexture_;
    glBindTexture(wanted, id);
}

// Chooses lights for one item and uploads them to the program, which must be in use. The brightest
// directional light becomes the sun; point and spot lights that can reach the item compete by
// distance for kMaxPointLights slots.
void GLSceneRenderer::SetLights(const GLProgram& program, const Item& item) {
    const Color ambient = RenderSettings::ambientLight() * RenderSettings::ambientIntensity();
    program.Set("u_ambient", Rgb(ambient));
    const Light* sun = nullptr;
    struct Near {
        float distance;
        const Light* light;
    };
    std::vector<Near> near;
    // Radius of the sphere around the world box: extents (1, 2, 2) give 3.
    const float reach = item.bounds.extents.magnitude();
    for (const Light* l : lights_) {
        if (!l->isActiveAndEnabled() || !InMask(l->cullingMask(), item.layer) || l->intensity() <= 0) continue;
        if (l->type() == LightType::Directional) {
            // On equal intensity the light found first stays the sun.
            if (!sun || l->intensity() > sun->intensity()) sun = l;
            continue;
        }
        const float d = Vector3::Distance(l->transform().position(), item.bounds.center);
        // With range 10 and reach 3, a light 13 or more from the centre cannot touch the object.
        if (d >= l->range() + reach) continue;
        // A spot whose cone passes the object by takes none of its few light slots.
        if (l->type() == LightType::Spot && d > reach) {
            const Vector3 to = (item.bounds.center - l->transform().position()) / d;
            // Rounding can push the dot product slightly past 1, where acos would return NaN.
            const float off = std::acos(std::clamp(Vector3::Dot(to, l->transform().forward()), -1.0f, 1.0f));
            // Half the angle the object's sphere fills as seen from the light. With reach 3 and d
            // = 6 it is 30°, so a 60° spot is dropped only when the centre is more than 60° off
            // its axis.
            const float spread = std::asin(std::min(1.0f, reach / d));
            if (off - spread > std::clamp(l->spotAngle(), 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad) continue;
        }
        near.push_back({d, l});
    }
    // The uniform points towards the sun, hence the sign change. Without a sun it is still a unit
    // vector, and the zero colour removes its effect.
    program.Set("u_sunDirection", sun ? sun->transform().forward() * -1.0f : Vector3::up);
    program.Set("u_sunColor", sun ? Rgb(sun->color() * sun->intensity()) : Vector3::zero);
    std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.distance < b.distance; });
    const int count = std::min(static_cast<int>(near.size()), kMaxPointLights);
    // Whole arrays are uploaded, zeros included, so no light of the previous item lingers in
    // unused slots.
    float positions[4 * kMaxPointLights] = {}, colors[3 * kMaxPointLights] = {};
    float directions[3 * kMaxPointLights] = {}, cones[2 * kMaxPointLights] = {};
    for (int i = 0; i < count; ++i) {
        const Light& l = *near[static_cast<size_t>(i)].light;
        const Vector3 p = l.transform().position();
        const Color c = l.color() * l.intensity();
        positions[4 * i] = p.x, positions[4 * i + 1] = p.y, positions[4 * i + 2] = p.z;
        positions[4 * i + 3] = std::max(l.range(), 1e-3f);
        colors[3 * i] = c.r, colors[3 * i + 1] = c.g, colors[3 * i + 2] = c.b;
        if (l.type() == LightType::Spot) {
            // spotAngle is the cone's full width; light fades out over the outer quarter of it.
            const Vector3 forward = l.transform().forward();
            const float half = std::clamp(l.spotAngle(), 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad;
            directions[3 * i] = forward.x, directions[3 * i + 1] = forward.y, directions[3 * i + 2] = forward.z;
            // A 40° spot has a half angle of 20°: full light inside 15° (cosine 0.966), none
            // beyond 20° (cosine 0.940).
            cones[2 * i] = std::cos(half * 0.75f);
            cones[2 * i + 1] = std::cos(half);
        } else {
            // Lower than any cosine, so a point light never falls outside its cone.
            cones[2 * i] = cones[2 * i + 1] = -2;
        }
    }
    program.Set("u_pointCount", count);
    // The location is -1 when the linked program has no such active uniform, for example because
    // the linker dropped an unused one.
    if (GLint loc = program.Location("u_pointPositionRange[0]"); loc >= 0)
        glUniform4fv(loc, kMaxPointLights, positions);
    if (GLint loc = program.Location("u_pointColor[0]"); loc >= 0) glUniform3fv(loc, kMaxPointLights, colors);
    if (GLint loc = program.Location("u_pointDirection[0]"); loc >= 0)
        glUniform3fv(loc, kMaxPointLights, directions);
    if (GLint loc = program.Location("u_pointCone[0]"); loc >= 0) glUniform2fv(loc, kMaxPointLights, cones);
}

// Sets each switch both ways instead of assuming a default, because the previous item may have
// used a different pass.
void GLSceneRenderer::Draw(const Item& item, const View& view) {
    const GLShaderPass& pass = *item.pass;
    const Material& material = *item.material;
    const GLMesh& gpu = meshes_.Get(item.mesh);
    const GLMesh::Range range = gpu.subMeshes[static_cast<size_t>(item.subMesh)];
    if (range.count == 0) return;
    const GLProgram& program = pass.program == GLProgramKind::Lit ? *lit_ : *unlit_;
    program.Use();

    const GLBlend blend = pass.BlendFor(item.queue);
    if (blend == GLBlend::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        // Additive drawing keeps the target's alpha. The other mode accumulates coverage: 0.5 over
        // 0.5 gives 0.75, where using source alpha as the factor for alpha too would give 0.5.
        if (blend == GLBlend::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDepthMask(pass.DepthWriteFor(item.queue) ? GL_TRUE : GL_FALSE);
    // Lets a surface drawn again at the same depth pass, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    if (pass.decal) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the decal slightly towards the viewer, so it does not flicker against the surface
        // it lies on.
        glPolygonOffset(-1, -1);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (pass.cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Clockwise faces are the front ones; a mirroring matrix turns them round.
        glFrontFace(item.model.determinant() < 0 ? GL_CCW : GL_CW);
    } else {
        glDisable(GL_CULL_FACE);
    }

    program.Set("u_model", item.model);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the model matrix itself would tilt them.
    program.SetMatrix3("u_normalMatrix", item.model.inverse().transpose());
    program.Set("u_viewProjection", view.viewProjection);
    program.Set("u_cameraPosition", view.position);
    const bool fog = RenderSettings::fog();
    // Zero means no fog; otherwise the enum's number is passed on, so the shader's mode numbers
    // have to follow that enum.
    program.Set("u_fogMode", fog ? static_cast<int>(RenderSettings::fogMode()) : 0);
    program.Set("u_fogColor", Rgb(RenderSettings::fogColor()));
    program.Set("u_fogParameters", Vector3(RenderSettings::fogDensity(), RenderSettings::fogStartDistance(),
                                           RenderSettings::fogEndDistance()));

    Color tint = pass.tint ? material.GetColor(pass.tint) * pass.tintScale : Color::white;
    program.Set("u_color", tint);
    program.Set("u_vertexColor", (pass.vertexColor || item.glyphs) ? 1 : 0);
    program.Set("u_additive", blend == GLBlend::Additive ? 1 : 0);
    program.Set("u_brightness", pass.brightness ? material.GetFloat("_Brightness") : 1.0f);
    // Collect has built this camera's texts by now, so the atlas texture is fetched after their
    // layout.
    if (item.glyphs) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas_.texture());
    } else {
        // A picture that is still null after the particle check becomes plain white in
        // BindTexture, leaving the tint and vertex colours.
        std::shared_ptr<Texture> picture = pass.texture ? material.mainTexture() : nullptr;
        if (!picture && item.particles) picture = SoftSpot();
        BindTexture(0, picture, GL_TEXTURE_2D);
    }

    if (pass.program == GLProgramKind::Lit) {
        SetLights(program, item);
        std::shared_ptr<Texture> cube = pass.reflection ? material.GetTexture("_Cube") : nullptr;
        if (pass.reflection && !std::dynamic_pointer_cast<Cubemap>(cube)) cube = RenderSettings::customReflection();
        const float metallic = pass.standard ? material.GetFloat("_Metallic") : 0.0f;
        const float glossiness = pass.standard ? material.GetFloat("_Glossiness") : pass.reflection ? 0.6f : 0.2f;
        Color reflectColor = material.HasProperty("_ReflectColor") ? material.GetColor("_ReflectColor") : Color::white;
        float amount = material.HasProperty("_ReflectAmount") ? material.GetFloat("_ReflectAmount") : 0.5f;
        // Standard reflects by how smooth and how metallic it is.
        if (pass.standard) amount = glossiness * glossiness * (0.04f + 0.96f * metallic);
        program.Set("u_reflect", cube ? 1 : 0);
        program.Set("u_reflectColor", Rgb(reflectColor * RenderSettings::reflectionIntensity()));
        program.Set("u_reflectAmount", amount);
        program.Set("u_metallic", metallic);
        program.Set("u_glossiness", glossiness);
        program.Set("u_emission", pass.standard ? Rgb(material.GetColor("_EmissionColor")) : Vector3::zero);
        BindTexture(1, cube, GL_TEXTURE_CUBE_MAP);
        // The emission colour is scaled by its map where the material has one (white otherwise),
        // so lit windows glow and the wall between them does not.
        BindTexture(2, pass.standard ? material.GetTexture("_EmissionMap") : nullptr, GL_TEXTURE_2D);
    }

    glBindVertexArray(gpu.vertexArray);
    // The last argument is a byte offset into the vertex array's index buffer, not an address: a
    // range starting at index 300 begins at byte 1200.
    glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
    ++drawCalls_;
}

} // namespace engine::gl
