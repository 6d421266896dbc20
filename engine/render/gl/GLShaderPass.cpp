/*
 * Turns a shader name into the program, blend, depth and property settings it is drawn with. The
 * table is filled once, on the first lookup, by taking the Lit or Unlit defaults and changing what
 * differs. Some entries are copied from others that are already set up, so a change to one can
 * carry over to the next. BlendFor and DepthWriteFor then settle the two settings that can depend
 * on a material's queue.
 */
#include "engine/render/gl/GLShaderPass.h"

#include <algorithm>
#include <unordered_map>

namespace engine::gl {

namespace {

constexpr int kTransparentQueue = 2500;

// The table's keys are lower case, so a name must pass through here to match. The lambda takes
// unsigned char because std::tolower is undefined for negative values.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

GLShaderPass Lit() {
    GLShaderPass p;
    p.program = GLProgramKind::Lit;
    return p;
}

GLShaderPass Unlit(GLBlend blend) {
    GLShaderPass p;
    p.program = GLProgramKind::Unlit;
    p.blend = blend;
    // A blended surface that wrote depth would hide whatever is drawn behind it later.
    if (blend != GLBlend::Opaque) p.depthWrite = false;
    return p;
}

std::unordered_map<std::string, GLShaderPass> MakeTable() {
    std::unordered_map<std::string, GLShaderPass> t;

    GLShaderPass standard = Lit();
    standard.standard = true;
    standard.reflection = true;              // weighted by metallic and glossiness
    standard.blendInTransparentQueue = true; // glass is Standard in the transparent queue
    t["standard"] = standard;

    GLShaderPass unlitTexture = Unlit(GLBlend::Opaque);
    unlitTexture.tint = nullptr;
    t["unlit/texture"] = unlitTexture;
    GLShaderPass unlitColor = Unlit(GLBlend::Opaque);
    unlitColor.texture = false;
    t["unlit/color"] = unlitColor;
    GLShaderPass unlitTransparent = Unlit(GLBlend::Alpha);
    unlitTransparent.tint = nullptr;
    t["unlit/transparent"] = unlitTransparent;

    GLShaderPass sprite = Unlit(GLBlend::Alpha);
    sprite.cull = false;
    sprite.vertexColor = true;
    t["ui/default"] = sprite;
    t["sprites/default"] = sprite;

    GLShaderPass additive = Unlit(GLBlend::Additive);
    additive.cull = false;
    additive.vertexColor = true;
    additive.tint = "_TintColor";
    additive.tintScale = 2;
    t["particles/additive"] = additive;
    // Copied after the tint is set, so these particles keep _TintColor, its doubling and the
    // missing depth write.
    GLShaderPass alphaParticles = additive;
    alphaParticles.blend = GLBlend::Alpha;
    t["particles/alpha blended"] = alphaParticles;

    GLShaderPass sky;
    sky.program = GLProgramKind::Skybox;
    sky.depthWrite = false;
    t["skybox/cubemap"] = sky;

    // Vertex colours with their alpha: baked car colours (alpha 1) and skid marks that fade out.
    GLShaderPass vertexColor = Lit();
    vertexColor.vertexColor = true;
    // Set directly rather than through Unlit, so this pass blends and still writes depth.
    vertexColor.blend = GLBlend::Alpha;
    t["shader/vertexcolordiffuse"] = vertexColor;

    GLShaderPass carPaint = Lit();
    carPaint.reflection = true;
    t["shader/reflectdiffusecar"] = carPaint;
    t["shader/carbody"] = carPaint;

    GLShaderPass decal = carPaint;
    decal.blend = GLBlend::Alpha;
    decal.depthWrite = false;
    decal.decal = true;
    t["shader/decal"] = decal;
    t["shader/editordecal"] = decal;

    // Hides what it is put on (the outer wheel in the garage).
    GLShaderPass none;
    none.program = GLProgramKind::None;
    t["shader/nocolor"] = none;

    GLShaderPass brightness = Unlit(GLBlend::Opaque);
    brightness.tint = nullptr;
    brightness.brightness = true;
    t["shader/brightness"] = brightness;
    return t;
}

} // namespace

const GLShaderPass* GLShaderPass::Find(const std::string& shaderName) {
    // Never changed once built, so the pointers handed out stay valid while the program runs.
    static const std::unordered_map<std::string, GLShaderPass> table = MakeTable();
    auto it = table.find(Lower(shaderName));
    return it == table.end() ? nullptr : &it->second;
}

GLBlend GLShaderPass::BlendFor(int renderQueue) const {
    // "Standard" at queue 2000 stays Opaque and at 2500 or 3000 becomes Alpha; a pass without the
    // flag ignores the queue.
    if (blendInTransparentQueue && renderQueue >= kTransparentQueue) return GLBlend::Alpha;
    return blend;
}

bool GLShaderPass::DepthWriteFor(int renderQueue) const {
    // Must use the same test as BlendFor, or glass would blend and still write depth.
    if (blendInTransparentQueue && renderQueue >= kTransparentQueue) return false;
    return depthWrite;
}

} // namespace engine::gl
