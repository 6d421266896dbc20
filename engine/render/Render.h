#pragma once

namespace engine {

// Registers the render components with the type registry, with their editor fields (meshes,
// materials, textures and fonts as resource paths): MeshFilter, MeshRenderer, LineRenderer,
// ParticleSystemRenderer, TextMesh, LODGroup, Light, Camera, ParticleSystem and
// SceneRenderSettings. Also adds the render system to the engine.
void RegisterRenderTypes();
// Lets Resources load meshes (.mesh.json, .glb, .gltf), materials (.mat.json), textures
// (.png, .jpg, .tga, .bmp), cube maps (.cubemap.json) and fonts (.ttf, .otf, .ttc).
void RegisterRenderLoaders();

// The frame hook of the render module: after Update it steps every enabled particle system by
// the frame's scaled time; an engine reset restores the render settings and forgets the
// active render target.
class RenderSystem {
public:
    static void EnsureAdded();
};

} // namespace engine
