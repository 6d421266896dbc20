#pragma once
#include <string>

namespace engine::gl {

enum class GLProgramKind { Lit, Unlit, Skybox, None };
enum class GLBlend { Opaque, Alpha, Additive };

// How one built-in shader draws: which of our programs, with which blend and depth state and
// which material properties. Every name Shader::Find knows has one.
struct GLShaderPass {
    GLProgramKind program = GLProgramKind::Unlit;
    GLBlend blend = GLBlend::Opaque;
    bool blendInTransparentQueue = false; // opaque unless the material's queue is 2500 or later
    bool depthWrite = true;
    bool cull = true;
    bool decal = false;          // over a coincident surface: equal depth passes, pulled forward
    bool vertexColor = false;    // multiplies by the mesh's colours (alpha included)
    bool reflection = false;     // adds _Cube (or the scene's reflection map) × _ReflectColor × _ReflectAmount
    bool standard = false;       // _Metallic, _Glossiness, _EmissionColor
    bool texture = true;         // samples _MainTex
    const char* tint = "_Color"; // the colour property; nullptr: white
    float tintScale = 1;         // particle shaders double their tint, so the 0.5 default is neutral
    bool brightness = false;     // scales by _Brightness

    // The pass of a built-in shader (any case); null for a name it does not know.
    static const GLShaderPass* Find(const std::string& shaderName);

    GLBlend BlendFor(int renderQueue) const;
    bool DepthWriteFor(int renderQueue) const;
    bool draws() const { return program != GLProgramKind::None; }
};

} // namespace engine::gl
