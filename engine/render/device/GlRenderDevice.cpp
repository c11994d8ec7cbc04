/*
 * Implements the render device on OpenGL 3.3 with one shader program for all draws. Meshes,
 * textures and render targets live in maps keyed by ids from one counter, and callers hold only
 * those ids. A frame runs as BeginPass, any number of Draw calls, then EndPass; BeginPass compiles
 * the program on first use, sets the per-pass uniforms and resets the state cache that Draw relies
 * on to skip repeated GL calls. Every call needs the GL context current on the calling thread.
 * Pictures are flipped on upload and on read-back, because callers keep the top row first while GL
 * starts at the bottom.
 */
#include "engine/core/Log.h"
#include "engine/render/device/RenderDevice.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstring>
#include <unordered_map>

namespace engine {

namespace {

// The attribute locations 0 to 3 must stay in step with the pointers set in CreateMesh. The
// uniform names are looked up by string in EnsureProgram, so a rename has to be made in both
// places.
const char* const kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec2 uUVOffset;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
    vNormal = mat3(uModel) * aNormal;
    vUV = aUV + uUVOffset;
    vColor = aColor;
}
)";

// In paint mode the vertex colour is a set of weights, not a colour: blue scales uColor, red
// uPaint0 and green uPaint1, so a vertex of (1, 0, 0) shows pure uPaint0, and alpha comes from
// uColor alone. A progress of 0.25 keeps fragments with u up to 0.25, while 1 or more turns the
// cut off. uLightDir points the way the light travels, hence the minus sign in the dot product.
const char* const kFragmentSource = R"(#version 330 core
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 uColor;
uniform int uPaint;
uniform vec4 uPaint0;
uniform vec4 uPaint1;
uniform float uProgress;
uniform sampler2D uTex;
uniform int uUseTex;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    if (uProgress < 1.0 && vUV.x > uProgress)
        discard;
    vec4 c = uPaint == 1 ? vec4(uColor.rgb * vColor.b + uPaint0.rgb * vColor.r + uPaint1.rgb * vColor.g, uColor.a)
                         : uColor * vColor;
    if (uUseTex == 1)
        c *= texture(uTex, vUV);
    if (uLit == 1) {
        float d = max(dot(normalize(vNormal), -uLightDir), 0.0);
        c.rgb *= uAmbient + uLightColor * d;
    }
    fragColor = c;
}
)";

// Returns a shader the caller must delete, or 0 after logging the compiler's message; the failed
// shader is already deleted then.
GLuint CompileStage(GLenum stage, const char* source)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Log::Error(std::string("render: shader compile failed: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

class GlRenderDevice final : public IRenderDevice {
public:
    // Must succeed before any other method is used, since it loads the GL function pointers they
    // call.
    bool Start()
    {
        // Makes GLEW load entry points that a core profile does not announce through the old
        // extension string.
        glewExperimental = GL_TRUE;
        const GLenum status = glewInit();
        // GLEW may leave a harmless GL_INVALID_ENUM behind on core profiles.
        while (glGetError() != GL_NO_ERROR) {
        }
        // A GLX build of GLEW reports the missing display when the context was not made through
        // X11, as on Wayland, though the core functions can still have been loaded. That status is
        // let through and the pointer test below decides.
        if (status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY) {
            Log::Error(std::string("render: GLEW failed: ") +
                       reinterpret_cast<const char*>(glewGetErrorString(status)));
            return false;
        }
        if (!glCreateShader) {
            Log::Error("render: OpenGL 3.3 entry points are missing");
            return false;
        }
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        name_ = renderer ? renderer : "OpenGL";
        glGenVertexArrays(1, &emptyVao_);
        return true;
    }

    ~GlRenderDevice() override
    {
        for (auto& [id, m] : meshes_) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        // A target's colour texture is also an entry in textures_, so the next loop frees it.
        // Depth may be 0, which GL ignores on deletion.
        for (auto& [id, t] : targets_) {
            glDeleteFramebuffers(1, &t.fbo);
            glDeleteRenderbuffers(1, &t.depth);
        }
        for (auto& [id, t] : textures_)
            glDeleteTextures(1, &t.gl);
        if (program_)
            glDeleteProgram(program_);
        glDeleteVertexArrays(1, &emptyVao_);
    }

    bool IsHeadless() const override { return false; }
    std::string DeviceName() const override { return name_; }

    int MemoryMegabytes() const override
    {
        // GL_NVX_gpu_memory_info / GL_ATI_meminfo where present; 0 otherwise.
        GLint kb = 0;
        // Both extensions count in kilobytes, so 8388608 becomes 8192 megabytes. The first gives
        // total memory, the second only what is free at the moment.
        if (GLEW_NVX_gpu_memory_info)
            glGetIntegerv(0x9048 /* GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX */, &kb);
        else if (GLEW_ATI_meminfo) {
            GLint info[4] = {};
            glGetIntegerv(0x87FC /* TEXTURE_FREE_MEMORY_ATI */, info);
            kb = info[0];
        }
        // Clears errors from the queries so that a later glGetError, such as the one in
        // ReadPixels, does not report them.
        while (glGetError() != GL_NO_ERROR) {
        }
        return kb / 1024;
    }

    GpuMeshId CreateMesh(std::span<const GpuVertex> vertices, std::span<const std::uint32_t> indices) override
    {
        MeshBuffers m;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        // The vertex array has to be bound first, because it records the index buffer binding and
        // the attribute pointers that follow. Draw later binds only this object.
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        const GLsizei stride = sizeof(GpuVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, px)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, r)));
        Upload(m, vertices, indices);
        // Unbound so that a later index buffer binding cannot change this mesh's record.
        glBindVertexArray(0);
        const GpuMeshId id = nextId_++;
        meshes_[id] = m;
        return id;
    }

    // Replaces both buffers under the same id, so the vertex and index counts may differ from
    // before. Returns false for an unknown id.
    bool UpdateMesh(GpuMeshId id, std::span<const GpuVertex> vertices,
                    std::span<const std::uint32_t> indices) override
    {
        const auto it = meshes_.find(id);
        if (it == meshes_.end())
            return false;
        glBindVertexArray(it->second.vao);
        glBindBuffer(GL_ARRAY_BUFFER, it->second.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, it->second.ibo);
        Upload(it->second, vertices, indices);
        glBindVertexArray(0);
        return true;
    }

    bool UpdateMeshVertices(GpuMeshId id, std::span<const GpuVertex> vertices) override
    {
        const auto it = meshes_.find(id);
        // The index buffer is kept, so the vertex count must stay the same or old indices could
        // point past the end. A caller with a different count has to use UpdateMesh.
        if (it == meshes_.end() || it->second.vertexCount != vertices.size())
            return false;
        // A new store rather than a write into the old one, which the last frame's draws may still read.
        glBindBuffer(GL_ARRAY_BUFFER, it->second.vbo);
        // The attribute pointers refer to the buffer by name, so the vertex array picks up the new
        // store without being bound.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return true;
    }

    void DestroyMesh(GpuMeshId id) override
    {
        const auto it = meshes_.find(id);
        if (it == meshes_.end())
            return;
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        meshes_.erase(it);
    }

    GpuTextureId CreateTexture(int width, int height, const std::uint8_t* rgba, GpuFilter filter,
                               bool mipmaps) override
    {
        if (width <= 0 || height <= 0)
            return 0;
        TextureInfo t{0, width, height, mipmaps};
        glGenTextures(1, &t.gl);
        glBindTexture(GL_TEXTURE_2D, t.gl);
        const GLint mag = filter == GpuFilter::Point ? GL_NEAREST : GL_LINEAR;
        // Without mipmaps the minifying filter must not be a mipmap one: GL would treat the
        // texture as incomplete and it would not sample properly.
        const GLint min = mipmaps ? (filter == GpuFilter::Point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : mag;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // Null pixels only reserve storage and leave the contents undefined, which is how
        // CreateRenderTarget uses this.
        UploadPixels(t, rgba, true);
        const GpuTextureId id = nextId_++;
        textures_[id] = t;
        return id;
    }

    bool UpdateTexture(GpuTextureId id, int width, int height, const std::uint8_t* rgba) override
    {
        const auto it = textures_.find(id);
        // The pixels are written into the existing storage, so the size must match exactly; a
        // resize needs a new texture.
        if (it == textures_.end() || it->second.width != width || it->second.height != height)
            return false;
        glBindTexture(GL_TEXTURE_2D, it->second.gl);
        UploadPixels(it->second, rgba, false);
        return true;
    }

    void DestroyTexture(GpuTextureId id) override
    {
        const auto it = textures_.find(id);
        if (it == textures_.end())
            return;
        glDeleteTextures(1, &it->second.gl);
        textures_.erase(it);
    }

    // The colour texture comes from CreateTexture and has its own id, so it can be drawn like any
    // other texture. The target owns it.
    GpuTargetId CreateRenderTarget(int width, int height, bool depth) override
    {
        const GpuTextureId texture = CreateTexture(width, height, nullptr, GpuFilter::Linear, false);
        if (texture == 0)
            return 0;
        glBindTexture(GL_TEXTURE_2D, textures_[texture].gl);
        // Overrides the repeat mode from CreateTexture; otherwise filtering at one edge would
        // blend in pixels from the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        TargetInfo t{0, 0, texture, width, height};
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures_[texture].gl, 0);
        if (depth) {
            glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        }
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            Log::Error("render: render target is incomplete");
            // Undoes everything made so far, including the texture entry, so a failure leaves
            // nothing behind. The depth name is 0 when no depth was asked for, and deleting 0 does
            // nothing.
            glDeleteFramebuffers(1, &t.fbo);
            glDeleteRenderbuffers(1, &t.depth);
            DestroyTexture(texture);
            return 0;
        }
        const GpuTargetId id = nextId_++;
        targets_[id] = t;
        return id;
    }

    GpuTextureId RenderTargetTexture(GpuTargetId id) const override
    {
        const auto it = targets_.find(id);
        return it == targets_.end() ? 0 : it->second.texture;
    }

    void DestroyRenderTarget(GpuTargetId id) override
    {
        const auto it = targets_.find(id);
        if (it == targets_.end())
            return;
        glDeleteFramebuffers(1, &it->second.fbo);
        glDeleteRenderbuffers(1, &it->second.depth);
        // The texture id handed out by RenderTargetTexture stops being valid here too. Callers
        // must not destroy that texture themselves.
        DestroyTexture(it->second.texture);
        targets_.erase(it);
    }

    void BeginPass(const GpuPassDesc& pass) override
    {
        ++stats_.passes;
        // Without a program the pass does not even clear, and Draw skips its items because
        // program_ is still 0.
        if (!EnsureProgram())
            return;
        // Framebuffer 0 is the window's. It is used for target 0 and also when the id is not
        // found.
        GLuint fbo = 0;
        if (pass.target != 0) {
            const auto it = targets_.find(pass.target);
            if (it != targets_.end())
                fbo = it->second.fbo;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
        // glClear ignores the viewport, so the scissor box keeps the clear inside it. Without
        // this, a pass covering part of the window would wipe the rest.
        glEnable(GL_SCISSOR_TEST);
        glScissor(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
        GLbitfield clear = 0;
        if (pass.clearColor) {
            glClearColor(pass.clearR, pass.clearG, pass.clearB, pass.clearA);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        if (pass.clearDepth) {
            // glClear obeys the depth mask, so depth writes must be on or the clear would have no
            // effect.
            glDepthMask(GL_TRUE);
            clear |= GL_DEPTH_BUFFER_BIT;
        }
        if (clear)
            glClear(clear);
        glDisable(GL_SCISSOR_TEST);

        glUseProgram(program_);
        float viewProj[16];
        // The view matrix is on the right so that it applies to a vertex first, then the
        // projection.
        Multiply(pass.projection.m, pass.view.m, viewProj);
        glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj);
        glUniform3f(uLightDir_, pass.lightDirX, pass.lightDirY, pass.lightDirZ);
        glUniform3f(uLightColor_, pass.lightR, pass.lightG, pass.lightB);
        glUniform3f(uAmbient_, pass.ambientR, pass.ambientG, pass.ambientB);
        glUniform1i(uTex_, 0);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW); // front faces wind clockwise as seen on screen
        glDepthFunc(GL_LEQUAL);
        // EndPass and the texture functions change GL state without updating these fields, so the
        // cache holds only within one pass. The reset values differ from what Draw stores, which
        // makes the first draw set blending, texture and depth test afresh.
        lastBlend_ = -1;
        lastTexture_ = ~0u;
        lastDepth_ = -1;
    }

    // Valid only between BeginPass and EndPass, which set the program and the shared uniforms.
    // Items with an unknown mesh or no indices are dropped and not counted in the statistics.
    void Draw(const GpuDrawItem& item) override
    {
        const auto it = meshes_.find(item.mesh);
        if (it == meshes_.end() || program_ == 0 || item.indexCount == 0)
            return;
        ++stats_.drawCalls;
        stats_.indices += item.indexCount;
        SetBlend(item.blend, item.depthTest);
        GLuint texture = 0;
        // An id that is not found is treated like no texture: uUseTex becomes 0 and the item is
        // drawn in plain colour.
        if (item.texture != 0) {
            const auto t = textures_.find(item.texture);
            if (t != textures_.end())
                texture = t->second.gl;
        }
        if (texture != lastTexture_) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture);
            glUniform1i(uUseTex_, texture != 0 ? 1 : 0);
            lastTexture_ = texture;
        }
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, item.model.m);
        glUniform4f(uColor_, item.r, item.g, item.b, item.a);
        glUniform1i(uPaint_, item.paint ? 1 : 0);
        // The shader reads these two colours only in paint mode, so stale values from an earlier
        // item do no harm.
        if (item.paint) {
            glUniform4fv(uPaint0_, 1, item.paint0.data());
            glUniform4fv(uPaint1_, 1, item.paint1.data());
        }
        glUniform1f(uProgress_, item.progress);
        glUniform2f(uUVOffset_, item.uvOffsetX, item.uvOffsetY);
        glUniform1i(uLit_, item.lit ? 1 : 0);
        glBindVertexArray(it->second.vao);
        const GLenum mode = item.primitive == GpuPrimitive::Lines ? GL_LINES : GL_TRIANGLES;
        // With an index buffer bound, the last argument is a byte offset rather than a pointer:
        // firstIndex 6 becomes 24.
        glDrawElements(mode, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(item.firstIndex) * sizeof(std::uint32_t)));
    }

    // Undoes what the last Draw may have left, as a blended item turns depth writes off and
    // blending on. The pass's framebuffer stays bound.
    void EndPass() override
    {
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Fills rgba with the top row first, four bytes per pixel. Size and target are checked before
    // the vector is touched, so those failures leave it as it was.
    bool ReadPixels(GpuTargetId target, int width, int height, std::vector<std::uint8_t>& rgba) override
    {
        if (width <= 0 || height <= 0)
            return false;
        GLuint fbo = 0;
        if (target != 0) {
            const auto it = targets_.find(target);
            if (it == targets_.end())
                return false;
            fbo = it->second.fbo;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        // Only the window has a back buffer to choose; a framebuffer object reads from its first
        // colour attachment by default.
        if (fbo == 0)
            glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        std::vector<std::uint8_t> bottomFirst(row * static_cast<std::size_t>(height));
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
        // The window's framebuffer is bound afterwards, so a call in the middle of a pass would
        // send the remaining draws there.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        rgba.resize(bottomFirst.size());
        // Reverses the row order: with height 3, output row 0 is taken from GL row 2.
        for (int y = 0; y < height; ++y)
            std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                        bottomFirst.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
        return glGetError() == GL_NO_ERROR;
    }

    // Compiles ahead of time; otherwise the first BeginPass pays for it.
    bool WarmUpShaders() override { return EnsureProgram(); }

    const GpuFrameStats& FrameStats() const override { return stats_; }
    void ResetFrameStats() override { stats_ = {}; }

private:
    struct MeshBuffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        // Kept so that UpdateMeshVertices can refuse a different count.
        std::size_t vertexCount = 0;
    };
    struct TextureInfo {
        GLuint gl;
        int width, height;
        bool mipmaps;
    };
    struct TargetInfo {
        GLuint fbo, depth;
        GpuTextureId texture;
        int width, height;
    };

    // Writes to whichever buffers are bound, so the caller must first bind the mesh's vertex array
    // and both of its buffers.
    static void Upload(MeshBuffers& m, std::span<const GpuVertex> vertices, std::span<const std::uint32_t> indices)
    {
        m.vertexCount = vertices.size();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                     GL_STATIC_DRAW);
    }

    // Our images have their top row first while GL samples v = 0 at the first row, so rows are flipped on upload:
    // v = 0 is the bottom of the picture, as it is for render targets.
    static void UploadPixels(const TextureInfo& t, const std::uint8_t* rgba, bool allocate)
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        std::vector<std::uint8_t> flipped;
        if (rgba) {
            const std::size_t row = static_cast<std::size_t>(t.width) * 4;
            flipped.resize(row * static_cast<std::size_t>(t.height));
            for (int y = 0; y < t.height; ++y)
                std::memcpy(flipped.data() + static_cast<std::size_t>(y) * row,
                            rgba + static_cast<std::size_t>(t.height - 1 - y) * row, row);
        }
        const void* data = rgba ? flipped.data() : nullptr;
        if (allocate)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, data);
        // The smaller levels are derived from the full picture, so they are rebuilt after every
        // upload.
        if (t.mipmaps && rgba)
            glGenerateMipmap(GL_TEXTURE_2D);
    }

    // Matrices are column-major, with row r of column c at c * 4 + r. Thus out[12], the x
    // translation, is a[0]*b[12] + a[4]*b[13] + a[8]*b[14] + a[12]*b[15]. The output must not
    // overlap either input, which are read throughout.
    static void Multiply(const float* a, const float* b, float* out)
    {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                float s = 0;
                for (int k = 0; k < 4; ++k)
                    s += a[k * 4 + r] * b[c * 4 + k];
                out[c * 4 + r] = s;
            }
    }

    bool EnsureProgram()
    {
        if (program_ != 0)
            return true;
        // A failure is remembered, so the sources are not recompiled and the error is not logged
        // again on each pass.
        if (programFailed_)
            return false;
        const GLuint vs = CompileStage(GL_VERTEX_SHADER, kVertexSource);
        const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, kFragmentSource);
        if (vs == 0 || fs == 0) {
            // One of the two may have compiled; deleting 0 for the other is ignored.
            glDeleteShader(vs);
            glDeleteShader(fs);
            programFailed_ = true;
            return false;
        }
        const GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        // Only marks the shaders for deletion: GL keeps them while they are attached and frees
        // them with the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof(log), nullptr, log);
            Log::Error(std::string("render: shader link failed: ") + log);
            glDeleteProgram(program);
            programFailed_ = true;
            return false;
        }
        program_ = program;
        // Locations are known only after linking. A name the linker dropped gives -1, and GL
        // ignores writes to that location.
        uModel_ = glGetUniformLocation(program, "uModel");
        uViewProj_ = glGetUniformLocation(program, "uViewProj");
        uUVOffset_ = glGetUniformLocation(program, "uUVOffset");
        uColor_ = glGetUniformLocation(program, "uColor");
        uPaint_ = glGetUniformLocation(program, "uPaint");
        uPaint0_ = glGetUniformLocation(program, "uPaint0");
        uPaint1_ = glGetUniformLocation(program, "uPaint1");
        uProgress_ = glGetUniformLocation(program, "uProgress");
        uTex_ = glGetUniformLocation(program, "uTex");
        uUseTex_ = glGetUniformLocation(program, "uUseTex");
        uLit_ = glGetUniformLocation(program, "uLit");
        uLightDir_ = glGetUniformLocation(program, "uLightDir");
        uLightColor_ = glGetUniformLocation(program, "uLightColor");
        uAmbient_ = glGetUniformLocation(program, "uAmbient");
        return true;
    }

    // Changes GL state only where it differs from the cached values. Blended items do not write
    // depth, so they can be hidden by opaque ones but do not hide what is drawn after them.
    void SetBlend(GpuBlend blend, bool depthTest)
    {
        const int key = static_cast<int>(blend);
        if (key != lastBlend_) {
            if (blend == GpuBlend::Opaque) {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            } else {
                glEnable(GL_BLEND);
                glDepthMask(GL_FALSE);
                // Alpha gets its own source factor of one so that coverage adds up in the target:
                // 0.5 over 0.5 gives 0.75, where the colour factors would give 0.5.
                if (blend == GpuBlend::Alpha)
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                else
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            }
            lastBlend_ = key;
        }
        // Turning the test off also stops depth writes in GL, whatever the mask says.
        if (static_cast<int>(depthTest) != lastDepth_) {
            if (depthTest)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            lastDepth_ = depthTest ? 1 : 0;
        }
    }

    std::string name_;
    // Shared by meshes, textures and targets. It starts at 1 because 0 means no object, or the
    // window when used as a target.
    std::uint32_t nextId_ = 1;
    std::unordered_map<GpuMeshId, MeshBuffers> meshes_;
    std::unordered_map<GpuTextureId, TextureInfo> textures_;
    std::unordered_map<GpuTargetId, TargetInfo> targets_;
    GLuint program_ = 0;
    bool programFailed_ = false;
    GLuint emptyVao_ = 0;
    GLint uModel_ = -1, uViewProj_ = -1, uUVOffset_ = -1, uColor_ = -1, uTex_ = -1, uUseTex_ = -1, uLit_ = -1,
          uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uPaint_ = -1, uPaint0_ = -1, uPaint1_ = -1,
          uProgress_ = -1;
    int lastBlend_ = -1;
    GLuint lastTexture_ = ~0u;
    int lastDepth_ = -1;
    GpuFrameStats stats_;
};

} // namespace

// The caller must have made a GL context current beforehand. Returns null when start-up fails,
// after the reason has been logged.
std::unique_ptr<IRenderDevice> CreateGlRenderDevice()
{
    auto device = std::make_unique<GlRenderDevice>();
    if (!device->Start())
        return nullptr;
    return device;
}

} // namespace engine
