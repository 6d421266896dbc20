#pragma once
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/gl/GL.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class LODGroup;
class Light;
class Material;
class Mesh;
class Renderer;
class Shader;
class Texture;
} // namespace engine

namespace engine::gl {

class Frustum;
class GLDynamicGeometry;
class GLGlyphAtlas;
class GLMeshCache;
class GLProgram;
class GLTextureCache;
struct GLShaderPass;

// Draws what one camera sees: clears its viewport, draws the sky, then every visible
// renderer's sub-meshes in render-queue order. Solid draws of the opaque queues (up to 2500)
// go nearer first, so the depth test rejects hidden pixels before they are shaded (what a
// software rasteriser spends its time on); blended draws of those queues follow them, and
// the transparent queues draw back to front. A renderer shows when
// it is enabled on an active object, its layer is in the camera's culling mask, its LOD group
// picks it and its world box meets the view frustum.
class GLSceneRenderer {
public:
    GLSceneRenderer(GLMeshCache& meshes, GLTextureCache& textures, GLDynamicGeometry& dynamic, GLGlyphAtlas& atlas,
                    int& drawCalls);
    ~GLSceneRenderer();
    GLSceneRenderer(const GLSceneRenderer&) = delete;
    GLSceneRenderer& operator=(const GLSceneRenderer&) = delete;

    // Collects the renderers, LOD groups and lights of the world for this frame's cameras.
    void BeginFrame();
    // Draws `camera` into its target texture, or into the frame buffer `screen` of the size.
    void Render(Camera& camera, GLuint screen, int screenWidth, int screenHeight);

private:
    struct Item {
        const GLShaderPass* pass = nullptr;
        Material* material = nullptr;
        std::shared_ptr<Mesh> mesh;
        int subMesh = 0;
        Matrix4x4 model;
        Bounds bounds;
        int layer = 0;
        int queue = 2000;
        int sortingOrder = 0;
        float distance = 0;
        bool blended = false;
        bool glyphs = false;    // textured by the glyph atlas
        bool particles = false; // a soft spot where the material has no picture
        size_t order = 0;       // collection order, for stable ties
    };
    struct View {
        Matrix4x4 viewProjection;
        Vector3 position;
        Vector3 forward;
    };

    void Collect(const Camera& camera, const View& view, std::vector<Item>& items);
    void AddRenderer(Renderer& renderer, const Camera& camera, const View& view, const Frustum& frustum,
                     std::vector<Item>& items);
    static void Sort(std::vector<Item>& items);
    void DrawSky(const Camera& camera, const Matrix4x4& viewProjection);
    void Draw(const Item& item, const View& view);
    void SetLights(const GLProgram& program, const Item& item);
    void BindTexture(int unit, const std::shared_ptr<Texture>& texture, GLenum wanted);
    Matrix4x4 Projection(const Camera& camera, float viewportAspect) const;

    GLMeshCache& meshes_;
    GLTextureCache& textures_;
    GLDynamicGeometry& dynamic_;
    GLGlyphAtlas& atlas_;
    int& drawCalls_;
    std::unique_ptr<GLProgram> lit_, unlit_, sky_;
    GLuint emptyVertexArray_ = 0;
    GLuint whiteTexture_ = 0;
    GLuint blackCube_ = 0;

    const GLShaderPass* PassFor(const Shader* shader);

    std::unordered_map<const Shader*, const GLShaderPass*> passes_; // built-in shaders live for good
    std::vector<Renderer*> renderers_;
    std::vector<LODGroup*> lodGroups_;
    std::vector<Light*> lights_;
};

} // namespace engine::gl
