#pragma once
#include <string>

namespace engine::gl {

// Our GLSL 3.30 programs. Vertex attributes: 0 position, 1 normal, 2 tangent, 3 colour, 4 uv
// (scene), or 0 position in pixels, 1 uv, 2 colour (UI).
extern const char* const kSceneVertexShader;
extern const std::string kLitFragmentShader;
extern const std::string kUnlitFragmentShader;
extern const char* const kSkyboxVertexShader;
extern const char* const kSkyboxFragmentShader;
extern const char* const kUIVertexShader;
extern const char* const kUIFragmentShader;

// The most point lights one draw is lit by.
constexpr int kMaxPointLights = 4;

} // namespace engine::gl
