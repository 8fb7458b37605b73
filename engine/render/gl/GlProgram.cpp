/*
 * Builds a GLSL program from two sources and looks up its uniforms by name. build compiles both
 * stages, links them, and replaces the held program once everything has succeeded. After that, use
 * has to make the program current before a setter runs, because the setters write to the current
 * program while taking locations from this one.
 */
#include "engine/render/gl/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

GLuint compile(GLenum type, std::string_view source, std::string_view defines, std::string* error) {
    std::string text = "#version 330 core\n";
    text += defines;
    // Restarts line numbering after the version and defines, so lines in the compiler's log match
    // the source passed in.
    text += "#line 1\n";
    text += source;
    GLuint s = glCreateShader(type);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return s;
    if (error) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one byte is allocated, so an empty log still has a valid buffer.
        std::string log(size_t(len > 0 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        *error = (type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    }
    glDeleteShader(s);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(std::string_view vertex, std::string_view fragment, std::string_view defines,
                      std::string* error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, defines, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, defines, error);
    if (!fs) {
        // The vertex shader has no owner yet, so it has to be deleted by hand.
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (error) {
            GLint len = 0;
            glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
            std::string log(size_t(len > 0 ? len : 1), '\0');
            glGetProgramInfoLog(p, len, nullptr, log.data());
            *error = "link: " + log;
        }
        glDeleteProgram(p);
        return false;
    }
    // A failed build returned earlier, so a previously built program survives it.
    if (id_) glDeleteProgram(id_);
    id_ = p;
    // Cached locations belong to the old program and may differ in the new one.
    uniforms_.clear();
    return true;
}

GLint GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name);
    // A missing uniform's -1 is cached too, sparing further driver queries.
    uniforms_.emplace(name, loc);
    return loc;
}

// glm stores matrices by column as GL expects, hence no transpose.
void GlProgram::set(const char* name, const Mat4& m) { glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m)); }

void GlProgram::set(const char* name, const glm::mat3& m) {
    glUniformMatrix3fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace engine
