/*
 * Keeps the GL objects that belong to engine textures and makes them on demand. Get serves
 * anything that is sampled: pictures and cube maps go through Upload when their update count has
 * moved, render textures through Target, which builds a frame buffer with MakeTarget. Both reach
 * their entry through Find, which is keyed by address and checked against a weak pointer, so the
 * cache doesn't keep a texture alive. Free is the one place where GL names are deleted. All of it,
 * the destructor included, needs the GL context to be current.
 */
#include "engine/render/gl/GLTextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/Cubemap.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <vector>

namespace engine::gl {

namespace {

GLint Wrap(TextureWrapMode m) {
    switch (m) {
    case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
    }
}

// Acts on the texture bound to target, so call it while that is still bound. mipmaps must be true
// only if the levels exist: with a mipmap filter and missing levels the texture is incomplete and
// can't be sampled properly.
void Parameters(GLenum target, const Texture& t, bool mipmaps) {
    const bool point = t.filterMode() == FilterMode::Point;
    GLint minFilter =
        point
            ? (mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
            : (mipmaps ? (t.filterMode() == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                       : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    // Repeating would filter a cube face's edge with texels from its opposite side, so the
    // texture's own wrap mode is ignored here.
    GLint wrap = target == GL_TEXTURE_CUBE_MAP ? GL_CLAMP_TO_EDGE : Wrap(t.wrapMode());
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
}

} // namespace

GLTextureCache::~GLTextureCache() {
    for (auto& [key, e] : entries_) Free(e);
}

// Everything is set back to zero, so freeing an entry twice does nothing the second time.
void GLTextureCache::Free(Entry& e) {
    if (e.id) glDeleteTextures(1, &e.id);
    GLRenderTarget& rt = e.renderTarget;
    if (rt.framebuffer) glDeleteFramebuffers(1, &rt.framebuffer);
    // In a Depth target this is the texture already deleted through id. Its number could belong to
    // an unrelated renderbuffer.
    if (rt.depth && !rt.depthOnly) glDeleteRenderbuffers(1, &rt.depth);
    e.id = 0;
    rt = GLRenderTarget{};
}

// The texture must not be null; Get and Target check that first. The reference survives later
// insertions, as unordered_map doesn't move its elements, but not the erasing of this entry.
GLTextureCache::Entry& GLTextureCache::Find(const std::shared_ptr<Texture>& texture) {
    auto it = entries_.find(texture.get());
    // A new texture can be allocated at the address of one that is gone. Without this check it
    // would be shown with the old one's picture.
    if (it != entries_.end() && it->second.texture.lock() != texture) {
        Free(it->second);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        Entry e;
        e.texture = texture;
        it = entries_.emplace(texture.get(), std::move(e)).first;
    }
    return it->second;
}

GLuint GLTextureCache::Get(const std::shared_ptr<Texture>& texture, GLenum& target) {
    target = GL_TEXTURE_2D;
    if (!texture) return 0;
    if (auto rt = std::dynamic_pointer_cast<RenderTexture>(texture)) {
        // Sampling a render texture that nothing has drawn into yet makes its frame buffer too.
        const GLRenderTarget* t = Target(rt);
        return t ? t->color : 0;
    }
    Entry& e = Find(texture);
    // A new entry's count is UINT64_MAX, so the first use uploads even if the texture's own count
    // is 0.
    if (e.updateCount != texture->updateCount() || !e.id) Upload(*texture, e);
    target = e.target;
    return e.id;
}

void GLTextureCache::Upload(const Texture& texture, Entry& e) {
    e.updateCount = texture.updateCount();
    // The name is kept when a texture is uploaded again, so ids handed out earlier show the new
    // pixels.
    if (!e.id) glGenTextures(1, &e.id);
    if (const auto* t2 = dynamic_cast<const Texture2D*>(&texture)) {
        e.target = GL_TEXTURE_2D;
        glBindTexture(GL_TEXTURE_2D, e.id);
        // This setting belongs to the context, not the texture, so it is set before each upload
        // rather than assumed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows run from the bottom, as GL's do.
        const auto& pixels = t2->GetPixels32();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.empty() ? nullptr : pixels.data());
        const bool mips = t2->mipChain() && t2->width() > 0;
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        Parameters(GL_TEXTURE_2D, texture, mips);
    } else if (const auto* cube = dynamic_cast<const Cubemap*>(&texture)) {
        e.target = GL_TEXTURE_CUBE_MAP;
        glBindTexture(GL_TEXTURE_CUBE_MAP, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const int size = cube->width();
        std::vector<Color32> flipped(static_cast<size_t>(size) * static_cast<size_t>(size));
        for (int f = 0; f < 6; ++f) {
            // GL reads a face's rows from the top of the face; ours run from the bottom.
            const auto& face = cube->GetPixels32(static_cast<CubemapFace>(f));
            // A face with the wrong number of pixels still gets storage, with undefined contents,
            // because a cube map is complete only when all six faces have the same size. In a face
            // of size 4, row 0 goes to row 3 and row 1 to row 2.
            const bool full = face.size() == flipped.size();
            for (int y = 0; y < size && full; ++y)
                std::copy_n(face.begin() + static_cast<long>(y) * size, size,
                            flipped.begin() + static_cast<long>(size - 1 - y) * size);
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f), 0, GL_RGBA8, size, size, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, full ? flipped.data() : nullptr);
        }
        const bool mips = size > 0;
        if (mips) glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
        Parameters(GL_TEXTURE_CUBE_MAP, texture, mips);
    }
}

// The pointer leads into the cache's entry: it is good until that entry is erased, and what it
// points to changes when the size does.
const GLRenderTarget* GLTextureCache::Target(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return nullptr;
    if (!texture->IsCreated() && !texture->Create()) return nullptr;
    Entry& e = Find(texture);
    GLRenderTarget& rt = e.renderTarget;
    if (rt.framebuffer && rt.width == texture->width() && rt.height == texture->height()) return &rt;
    // The size changed or there is no frame buffer yet. Free empties the entry but leaves it in
    // the map, so e and rt stay usable.
    Free(e);
    e.texture = texture;
    if (!MakeTarget(*texture, e)) {
        // Leaves no frame buffer behind, so the next call tries again.
        Free(e);
        return nullptr;
    }
    return &e.renderTarget;
}

bool GLTextureCache::MakeTarget(const RenderTexture& texture, Entry& e) {
    GLRenderTarget& rt = e.renderTarget;
    rt.width = texture.width();
    rt.height = texture.height();
    rt.depthOnly = texture.format() == RenderTextureFormat::Depth;
    GLint previous = 0;
    // Remembered so that a target can be made in the middle of drawing without redirecting what
    // the caller draws next.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &rt.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, rt.framebuffer);

    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    if (rt.depthOnly) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, rt.width, rt.height, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, e.id, 0);
        // Without a colour attachment, GL 3.3 calls the frame buffer incomplete unless both
        // buffers are none.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        rt.depth = e.id;
    } else {
        GLint internal = texture.format() == RenderTextureFormat::ARGBHalf ? GL_RGBA16F
                         : texture.format() == RenderTextureFormat::RGB565 ? GL_RGB565
                                                                           : GL_RGBA8;
        glTexImage2D(GL_TEXTURE_2D, 0, internal, rt.width, rt.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.id, 0);
        // Depth is counted in bits: 0 makes no buffer, 1 to 16 a 16-bit one and anything above a
        // 24-bit one.
        if (texture.depth() > 0) {
            glGenRenderbuffers(1, &rt.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, rt.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, texture.depth() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                                  rt.width, rt.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt.depth);
        }
    }
    // Only level 0 exists, so the filter must not ask for mipmaps.
    Parameters(GL_TEXTURE_2D, texture, false);
    rt.color = e.id;
    e.target = GL_TEXTURE_2D;
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete)
        Log::Error("Render texture \"" + texture.name() + "\" can't be drawn into: the frame buffer is incomplete");
    return complete;
}

// Find notices a dead texture only when its address is used again, so without this call the GPU
// memory of the others would stay taken.
void GLTextureCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.texture.expired()) {
            Free(it->second);
            // erase returns the next entry; stepping on from the erased one would be undefined.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine::gl
