/*
 * Holds the GLSL text for scene surfaces, the sky and the UI. The lit and unlit fragment shaders
 * are each joined from a head, the shared fog function and a main that calls it, and both read
 * what the one scene vertex shader passes on. The sky and the UI have vertex shaders of their own.
 * Names and types of the in and out variables have to agree between the stages of a program, so a
 * rename in one string means a change in its partner too.
 */
#include "engine/render/gl/GLShaderSources.h"

namespace engine::gl {

// Lighting, reflection and fog work in world space, so the position is handed on before the view
// projection is applied. Normals have their own matrix because an uneven scale in u_model would
// tilt them off the surface. They are not normalised here, since interpolation shortens them
// again; the lit shader does it per pixel.
const char* const kSceneVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec2 a_uv;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
out vec3 v_worldPosition;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_worldPosition = world.xyz;
    v_normal = u_normalMatrix * a_normal;
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = u_viewProjection * world;
}
)";

namespace {

// Fog shared by the scene programs: 0 off, 1 linear, 2 exponential, 3 exponential squared.
const char* const kFog = R"(
uniform int u_fogMode;
uniform vec3 u_fogColor;
uniform vec3 u_fogParameters; // density, start, end
vec3 ApplyFog(vec3 color, float distance, vec3 fogColor) {
    if (u_fogMode == 0) return color;
    float f;
    if (u_fogMode == 1) f = (u_fogParameters.z - distance) / max(u_fogParameters.z - u_fogParameters.y, 1e-4);
    else if (u_fogMode == 2) f = exp(-u_fogParameters.x * distance);
    else f = exp(-pow(u_fogParameters.x * distance, 2.0));
    return mix(fogColor, color, clamp(f, 0.0, 1.0));
}
)";

// The light arrays hold four entries, the value of kMaxPointLights, and u_pointCount must not
// exceed that. Change the arrays and the constant together.
const char* const kLitHead = R"(#version 330 core
in vec3 v_worldPosition;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
out vec4 o_color;
uniform vec4 u_color;
uniform sampler2D u_mainTexture;
uniform bool u_vertexColor;
uniform vec3 u_cameraPosition;
uniform vec3 u_ambient;
uniform vec3 u_sunDirection; // towards the sun
uniform vec3 u_sunColor;
uniform int u_pointCount;
uniform vec4 u_pointPositionRange[4];
uniform vec3 u_pointColor[4];
// Spot lights among them: the direction they shine along and the cosines of the cone's full-
// strength core and of its edge; a point light's edge is -2 (no cone).
uniform vec3 u_pointDirection[4];
uniform vec2 u_pointCone[4];
uniform bool u_reflect;
uniform samplerCube u_cube;
uniform vec3 u_reflectColor;
uniform float u_reflectAmount;
uniform float u_metallic;
uniform float u_glossiness;
uniform vec3 u_emission;
uniform sampler2D u_emissionMap;
)";

// Glossiness sets the highlight's exponent: 0 gives 2, 0.5 gives 64 and 1 gives 2048. Point light
// fades with the square of the distance left, so at half its range a quarter remains. A cosine is
// never below -1, which lets the -1.5 test tell a real cone edge from the -2 marker; the core's
// cosine must be above the edge's, as smoothstep needs rising limits. Metals lose their diffuse
// part and tint highlights and reflections with the base colour. Emission is added after the
// lighting but before the fog, so distance hides it too.
const char* const kLitBody = R"(
void main() {
    vec4 base = u_color * texture(u_mainTexture, v_uv);
    if (u_vertexColor) base *= v_color;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = u_cameraPosition - v_worldPosition;
    float eyeDistance = length(toEye);
    vec3 v = toEye / max(eyeDistance, 1e-4);
    float shininess = exp2(1.0 + 10.0 * u_glossiness);
    vec3 specularColor = mix(vec3(0.04), base.rgb, u_metallic);

    vec3 diffuse = u_ambient;
    vec3 specular = vec3(0.0);
    float sun = max(dot(n, u_sunDirection), 0.0);
    diffuse += u_sunColor * sun;
    if (sun > 0.0) specular += u_sunColor * pow(max(dot(n, normalize(u_sunDirection + v)), 0.0), shininess);
    for (int i = 0; i < u_pointCount; ++i) {
        vec3 l = u_pointPositionRange[i].xyz - v_worldPosition;
        float d = length(l);
        float fade = clamp(1.0 - d / u_pointPositionRange[i].w, 0.0, 1.0);
        fade *= fade;
        l /= max(d, 1e-4);
        vec2 cone = u_pointCone[i];
        if (cone.y > -1.5) fade *= smoothstep(cone.y, cone.x, dot(-l, u_pointDirection[i]));
        float lambert = max(dot(n, l), 0.0);
        diffuse += u_pointColor[i] * lambert * fade;
        if (lambert > 0.0) specular += u_pointColor[i] * fade * pow(max(dot(n, normalize(l + v)), 0.0), shininess);
    }

    vec3 color = base.rgb * diffuse * (1.0 - u_metallic) + specular * specularColor * u_glossiness;
    if (u_reflect) {
        vec3 environment = texture(u_cube, reflect(-v, n)).rgb;
        // Stronger at grazing angles (Schlick), so paint keeps its colour where it faces the eye.
        float fresnel = mix(0.35, 1.0, pow(1.0 - max(dot(n, v), 0.0), 5.0));
        color += environment * mix(vec3(1.0), base.rgb, u_metallic) * u_reflectColor * u_reflectAmount * fresnel;
    }
    color += u_emission * texture(u_emissionMap, v_uv).rgb;
    o_color = vec4(ApplyFog(color, eyeDistance, u_fogColor), base.a);
}
)";

// There is no v_normal here although the scene vertex shader writes it; GLSL allows an output that
// the next stage doesn't read.
const char* const kUnlitHead = R"(#version 330 core
in vec3 v_worldPosition;
in vec4 v_color;
in vec2 v_uv;
out vec4 o_color;
uniform vec4 u_color;
uniform sampler2D u_mainTexture;
uniform bool u_vertexColor;
uniform float u_brightness;
uniform bool u_additive;
uniform vec3 u_cameraPosition;
)";

// Brightness and fog change the colour but not the alpha, so coverage is the same at any distance.
const char* const kUnlitBody = R"(
void main() {
    vec4 c = u_color * texture(u_mainTexture, v_uv);
    if (u_vertexColor) c *= v_color;
    c.rgb *= u_brightness;
    // Additive light fades to nothing in fog rather than to the fog colour.
    float distance = length(u_cameraPosition - v_worldPosition);
    c.rgb = ApplyFog(c.rgb, distance, u_additive ? vec3(0.0) : u_fogColor);
    o_color = c;
}
)";

} // namespace

// The head comes first because #version must open the source, and kFog precedes the body that
// calls ApplyFog. With linear fog from 10 to 110, a point at distance 60 gets f = 50 / 100 and is
// half fogged. These strings are built at start-up, so static initialisers in other source files
// must not read them.
const std::string kLitFragmentShader = std::string(kLitHead) + kFog + kLitBody;
const std::string kUnlitFragmentShader = std::string(kUnlitHead) + kFog + kUnlitBody;

// One triangle over the whole viewport at the far plane; each pixel looks up its view ray.
const char* const kSkyboxVertexShader = R"(#version 330 core
uniform mat4 u_inverseViewProjection;
out vec3 v_direction;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 nearPoint = u_inverseViewProjection * vec4(corner, -1.0, 1.0);
    vec4 farPoint = u_inverseViewProjection * vec4(corner, 1.0, 1.0);
    v_direction = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// Vertex ids 0, 1 and 2 give the sky's corners (-1, -1), (3, -1) and (-1, 3), a triangle that
// covers the viewport. It lies exactly at depth 1, so a strict less-than test would reject it
// against a buffer cleared to 1. The direction needs no normalising for a cube lookup. Because of
// the factor 2, a tint of 0.5 at exposure 1 leaves the picture unchanged.
const char* const kSkyboxFragmentShader = R"(#version 330 core
in vec3 v_direction;
out vec4 o_color;
uniform samplerCube u_cube;
uniform vec4 u_tint;
uniform float u_exposure;
uniform float u_rotation; // degrees about +y
void main() {
    float a = radians(u_rotation);
    vec3 d = v_direction;
    d = vec3(cos(a) * d.x - sin(a) * d.z, d.y, sin(a) * d.x + cos(a) * d.z);
    vec3 c = texture(u_cube, d).rgb * u_tint.rgb * 2.0 * u_exposure;
    o_color = vec4(c, 1.0);
}
)";

// Positions are pixels from the bottom-left corner: x = 200 on a screen 800 wide becomes -0.5. All
// vertices share one depth, so the order of drawing decides what is on top.
const char* const kUIVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUIFragmentShader = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
uniform sampler2D u_texture;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

} // namespace engine::gl
