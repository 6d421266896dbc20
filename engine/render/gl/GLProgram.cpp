/*
 * Builds a GLSL program from two sources and sets its uniforms by name. The constructor compiles
 * both stages and links them, and on failure deletes what it made before it throws with the
 * driver's log. The setters go through Location, which asks the driver once per name and then
 * answers from locations_. They write to whichever program is in use, so Use() has to come before
 * them.
 */
#include "engine/render/gl/GLProgram.h"

#include <stdexcept>
#include <vector>

namespace engine::gl {

namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the terminating zero. When there is no log it is 0, and the
    // single zeroed char gives an empty string.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
    if (program) glGetProgramInfoLog(object, length, nullptr, log.data());
    else glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.data();
}

GLuint Compile(const std::string& name, GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log is copied out first, as it goes away with the shader.
        std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error("GL program \"" + name + "\": the " +
                                 (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " shader does not compile: " + log);
    }
    return shader;
}

} // namespace

GLProgram::GLProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource)
    : name_(name) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The destructor doesn't run when a constructor throws, so the vertex shader has to be
        // deleted here.
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are just marked for deletion here and go when the program is deleted, so
    // this suits both outcomes of the link.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = InfoLog(id_, true);
        glDeleteProgram(id_);
        throw std::runtime_error("GL program \"" + name + "\" does not link: " + log);
    }
}

GLProgram::~GLProgram() { glDeleteProgram(id_); }

GLint GLProgram::Location(const char* name) const {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    GLint location = glGetUniformLocation(id_, name);
    // A location of -1 is stored too, so an unused uniform costs the driver one lookup as well.
    locations_.emplace(name, location);
    return location;
}

void GLProgram::Set(const char* name, int value) const {
    if (GLint l = Location(name); l >= 0) glUniform1i(l, value);
}

void GLProgram::Set(const char* name, float value) const {
    if (GLint l = Location(name); l >= 0) glUniform1f(l, value);
}

void GLProgram::Set(const char* name, const Vector2& v) const {
    if (GLint l = Location(name); l >= 0) glUniform2f(l, v.x, v.y);
}

void GLProgram::Set(const char* name, const Vector3& v) const {
    if (GLint l = Location(name); l >= 0) glUniform3f(l, v.x, v.y, v.z);
}

void GLProgram::Set(const char* name, const Vector4& v) const {
    if (GLint l = Location(name); l >= 0) glUniform4f(l, v.x, v.y, v.z, v.w);
}

void GLProgram::Set(const char* name, const Color& c) const {
    if (GLint l = Location(name); l >= 0) glUniform4f(l, c.r, c.g, c.b, c.a);
}

void GLProgram::Set(const char* name, const Matrix4x4& m) const {
    // GL_TRUE has GL read the 16 floats row by row: m[0][3], the fourth float, becomes row 0 of
    // column 3, not row 3 of column 0.
    if (GLint l = Location(name); l >= 0) glUniformMatrix4fv(l, 1, GL_TRUE, &m.m[0][0]);
}

void GLProgram::SetMatrix3(const char* name, const Matrix4x4& m) const {
    GLint l = Location(name);
    if (l < 0) return;
    // The nine values are copied because GL expects them packed: the fourth must be m[1][0], while
    // in the 4×4 matrix m[0][3] comes there.
    const float v[9] = {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1],
                        m.m[1][2], m.m[2][0], m.m[2][1], m.m[2][2]};
    glUniformMatrix3fv(l, 1, GL_TRUE, v);
}

} // namespace engine::gl
