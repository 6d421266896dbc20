#pragma once
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/gl/GL.h"

#include <string>
#include <unordered_map>

namespace engine::gl {

// One linked GLSL program with its uniform locations looked up once. Setters skip uniforms
// the program does not use (location -1), so one set of calls serves every variant. Names are
// string literals: the cache is keyed by their address, which stays the same.
class GLProgram {
public:
    // Compiles and links; throws std::runtime_error with the compiler's log.
    GLProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    void Use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }
    GLint Location(const char* name) const;

    void Set(const char* name, int value) const;
    void Set(const char* name, float value) const;
    void Set(const char* name, const Vector2& value) const;
    void Set(const char* name, const Vector3& value) const;
    void Set(const char* name, const Vector4& value) const;
    void Set(const char* name, const Color& value) const;
    // Row-major engine matrices go up transposed.
    void Set(const char* name, const Matrix4x4& value) const;
    // The upper 3×3 of `value`.
    void SetMatrix3(const char* name, const Matrix4x4& value) const;

private:
    std::string name_;
    GLuint id_ = 0;
    mutable std::unordered_map<const char*, GLint> locations_;
};

} // namespace engine::gl
