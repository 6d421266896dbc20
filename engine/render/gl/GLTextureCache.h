#pragma once
#include "engine/render/gl/GL.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {
class Texture;
class RenderTexture;
} // namespace engine

namespace engine::gl {

// The frame buffer of a render texture: a colour texture (a depth texture for the Depth
// format) and a depth buffer when the texture asks for one.
struct GLRenderTarget {
    GLuint framebuffer = 0;
    GLuint color = 0; // sampled by materials and raw images
    GLuint depth = 0; // renderbuffer, or the sampled texture of a Depth target
    int width = 0, height = 0;
    bool depthOnly = false;
};

// GPU copies of textures: pictures and cube maps are uploaded once and again after Apply
// (their update count); render textures get a frame buffer, made again when their size
// changes. Entries of textures that are gone are freed by Collect.
class GLTextureCache {
public:
    GLTextureCache() = default;
    ~GLTextureCache();
    GLTextureCache(const GLTextureCache&) = delete;
    GLTextureCache& operator=(const GLTextureCache&) = delete;

    // The GL texture and its target (GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP); 0 for none.
    GLuint Get(const std::shared_ptr<Texture>& texture, GLenum& target);
    // The frame buffer a camera draws into; null when the texture can't be made.
    const GLRenderTarget* Target(const std::shared_ptr<RenderTexture>& texture);
    void Collect();

private:
    struct Entry {
        std::weak_ptr<Texture> texture;
        GLuint id = 0;
        GLenum target = GL_TEXTURE_2D;
        uint64_t updateCount = UINT64_MAX;
        int width = 0, height = 0;
        GLRenderTarget renderTarget; // render textures only
    };
    Entry& Find(const std::shared_ptr<Texture>& texture);
    void Upload(const Texture& texture, Entry& e);
    bool MakeTarget(const RenderTexture& texture, Entry& e);
    static void Free(Entry& e);

    std::unordered_map<const Texture*, Entry> entries_;
};

} // namespace engine::gl
