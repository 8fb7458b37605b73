#pragma once
#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"

namespace engine {

/// One linked GLSL program with a cache of its uniform locations. Needs a current
/// OpenGL 3.3 core context for every call; owns the program object.
class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    /// Compiles and links `vertex` and `fragment` (GLSL 330 core, without the #version
    /// line), each prefixed by `defines` ("#define X\n" lines). False with the compiler's
    /// log in `error` on failure; the program is then unusable.
    bool build(std::string_view vertex, std::string_view fragment, std::string_view defines, std::string* error);
    /// Makes this the current program.
    void use() const { glUseProgram(id_); }
    /// The program object, 0 before a successful build.
    GLuint id() const { return id_; }
    /// Location of uniform `name`, -1 when the program has none (setting -1 is a no-op).
    GLint uniform(const char* name);

    /// Setters of the current program's uniforms by name.
    void set(const char* name, int v) { glUniform1i(uniform(name), v); }
    void set(const char* name, float v) { glUniform1f(uniform(name), v); }
    void set(const char* name, const Vec2& v) { glUniform2f(uniform(name), v.x, v.y); }
    void set(const char* name, const Vec3& v) { glUniform3f(uniform(name), v.x, v.y, v.z); }
    void set(const char* name, const Vec4& v) { glUniform4f(uniform(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, const Mat4& m);
    void set(const char* name, const glm::mat3& m);

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine
