// The OpenGL renderer.
//
// Sections:
//   programs       shader loading and uniform lookup
//   card copies    meshes and textures uploaded when their version changes
//   blended quads  one vertex list for sprites, particles, lines, ribbons, 3D text and the UI
//   shadows        the sun's depth map around the main camera
//   cameras        background, opaque and blended meshes, then the blended quads
//   ui             images (fills, nine slices, aspect), labels, clipping
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <optional>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Ui.h"

namespace engine {

namespace {

// Card objects die with their mesh or texture, which may outlive the context (a mesh kept by a
// static after the window closed): then there is nothing left to delete.
// A window opened again has a fresh context: copies made for an older one are made anew and
// never deleted (their names mean nothing now).
bool contextAlive = false;
// Create raises this before it makes anything. Each card copy notes the value it was made under,
// and Upload drops a copy whose value differs.
std::uint64_t contextGeneration = 0;

// ---- programs ------------------------------------------------------------------------------

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;

    // Looks each location up once. A name the linked program does not use gives -1, which is kept
    // as well and which glUniform ignores. The setters below write to the program in use, so
    // glUseProgram has to come before them.
    GLint At(const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        return locations[name] = glGetUniformLocation(id, name);
    }
    void Set(const char* name, const glm::mat4& m) {
        glUniformMatrix4fv(At(name), 1, GL_FALSE, glm::value_ptr(m));
    }
    void Set(const char* name, const glm::mat3& m) {
        glUniformMatrix3fv(At(name), 1, GL_FALSE, glm::value_ptr(m));
    }
    void Set(const char* name, const glm::vec4& v) { glUniform4fv(At(name), 1, glm::value_ptr(v)); }
    void Set(const char* name, const glm::vec3& v) { glUniform3fv(At(name), 1, glm::value_ptr(v)); }
    void Set(const char* name, const glm::vec2& v) { glUniform2fv(At(name), 1, glm::value_ptr(v)); }
    void Set(const char* name, bool b) { glUniform1i(At(name), b ? 1 : 0); }
    // Named apart from Set because an int passed to Set would turn into a bool: texture unit 2
    // would arrive as 1.
    void SetInt(const char* name, int i) { glUniform1i(At(name), i); }
};

// Returns 0 with error filled when the stage does not compile; the shader object is already
// deleted then. On success the caller owns the shader. The log is cut at 1023 characters.
GLuint CompileStage(GLenum kind, const std::string& source, const std::string& name, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = "shader " + name + ": " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Compiles both stages and links them. program.id is set before the link is checked, so a program
// that does not link is still deleted by ~GlRenderer when Create gives up.
bool BuildProgram(Program& program, const std::string& name, std::string& error) {
    std::optional<std::string> vert = Resources::Text("render/" + name + ".vert");
    std::optional<std::string> frag = Resources::Text("render/" + name + ".frag");
    if (!vert || !frag) {
        error = "shader " + name + " is missing from the built-in resources";
        return false;
    }
    GLuint vs = CompileStage(GL_VERTEX_SHADER, *vert, name + ".vert", error);
    if (!vs) return false;
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, *frag, name + ".frag", error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program.id = glCreateProgram();
    glAttachShader(program.id, vs);
    glAttachShader(program.id, fs);
    glLinkProgram(program.id);
    // The shaders are attached, so this only marks them: they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program.id, sizeof log, nullptr, log);
        error = "shader " + name + " does not link: " + log;
        return false;
    }
    return true;
}

// ---- card copies ---------------------------------------------------------------------------

class GlMesh : public GpuResource {
public:
    // The vertex array remembers the attribute layout and the index buffer, so drawing binds vao
    // alone.
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    std::uint64_t generation = contextGeneration;
    ~GlMesh() override {
        // A name from an older context may by now belong to some other object of the current one,
        // and deleting it would destroy that object.
        if (!contextAlive || generation != contextGeneration) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
    }
};

class GlTexture : public GpuResource {
public:
    GLuint id = 0;
    std::uint64_t generation = contextGeneration;
    ~GlTexture() override {
        if (contextAlive && generation == contextGeneration) glDeleteTextures(1, &id);
    }
};

// Returns the mesh's card copy, made at first use and refilled when the mesh's version has
// changed. The copy stays owned by mesh.gpu, so the pointer must not be kept beyond the draw.
// Filling it changes the bound vertex array and array buffer, so draw code binds its own after
// this call.
GlMesh* Upload(Mesh& mesh) {
    auto* gl = static_cast<GlMesh*>(mesh.gpu.resource.get());
    if (gl && gl->generation != contextGeneration) {
        // The reset runs ~GlMesh, which sees the old generation and deletes nothing on the card.
        mesh.gpu.resource.reset();
        gl = nullptr;
    }
    if (gl && gl->uploadedVersion == mesh.version()) return gl;
    if (!gl) {
        auto fresh = std::make_unique<GlMesh>();
        gl = fresh.get();
        glGenVertexArrays(1, &gl->vao);
        glGenBuffers(1, &gl->vbo);
        glGenBuffers(1, &gl->ebo);
        glBindVertexArray(gl->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gl->vbo);
        // Has to happen while the vertex array is bound, since that is what records the index
        // buffer. The vertex buffer is recorded through the attribute pointers instead.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->ebo);
        // A vertex is 12 floats, 48 bytes: position at byte 0, normal at 12, texture coordinates
        // at 24, colour at 32. This must match the order in which data is filled below and the
        // shaders' locations 0 to 3.
        const GLsizei stride = 12 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
        mesh.gpu.resource = std::move(fresh);
    }
    const auto& p = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& c = mesh.colors();
    std::vector<float> data;
    data.reserve(p.size() * 12);
    for (std::size_t i = 0; i < p.size(); ++i) {
        // The other lists may be shorter than the vertices: missing normals point up, missing
        // coordinates are 0 and missing colours are white.
        glm::vec3 normal = i < n.size() ? n[i] : glm::vec3(0, 1, 0);
        glm::vec2 t = i < uv.size() ? uv[i] : glm::vec2(0);
        glm::vec4 color = i < c.size() ? c[i] : glm::vec4(1);
        data.insert(data.end(), {p[i].x, p[i].y, p[i].z, normal.x, normal.y, normal.z, t.x, t.y, color.x,
                                 color.y, color.z, color.w});
    }
    // Indices that point past the vertices would read outside the buffer: they are dropped.
    std::vector<std::uint32_t> indices;
    const auto& tri = mesh.triangles();
    indices.reserve(tri.size());
    // Works on whole triangles: one or two indices left at the end are ignored. With 4 vertices,
    // the indices 0 1 2 0 2 5 keep only the first triangle, and indexCount becomes 3.
    for (std::size_t i = 0; i + 2 < tri.size(); i += 3)
        if (tri[i] < p.size() && tri[i + 1] < p.size() && tri[i + 2] < p.size())
            indices.insert(indices.end(), {tri[i], tri[i + 1], tri[i + 2]});
    const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(gl->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
    // Fills this mesh's index buffer only because its vertex array was bound above; without that
    // bind the data would land in the buffer of whichever array was bound last.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), usage);
    gl->indexCount = static_cast<GLsizei>(indices.size());
    gl->uploadedVersion = mesh.version();
    return gl;
}

// Works like the mesh upload, but returns the texture's name. An upload binds the texture to the
// active unit, so callers make the unit they draw with active first. Filters are set only here, so
// a change of smooth shows once the version changes too.
GLuint Upload(Texture& texture) {
    auto* gl = static_cast<GlTexture*>(texture.gpu.resource.get());
    if (gl && gl->generation != contextGeneration) {
        texture.gpu.resource.reset();
        gl = nullptr;
    }
    if (gl && gl->uploadedVersion == texture.version) return gl->id;
    if (!gl) {
        auto fresh = std::make_unique<GlTexture>();
        gl = fresh.get();
        glGenTextures(1, &gl->id);
        texture.gpu.resource = std::move(fresh);
    }
    glBindTexture(GL_TEXTURE_2D, gl->id);
    const GLint filter = texture.smooth ? GL_LINEAR : GL_NEAREST;
    // No mipmaps are made, and the default minifying filter needs them: without this setting the
    // texture would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A pixel list of the wrong length could be read past its end, so it must match exactly: 2 by
    // 2 needs 16 bytes. Anything else is uploaded as a single white pixel.
    const bool complete =
        texture.width > 0 && texture.height > 0 &&
        texture.pixels.size() == static_cast<std::size_t>(texture.width) * texture.height * 4;
    static const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, complete ? texture.width : 1, complete ? texture.height : 1, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, complete ? texture.pixels.data() : white);
    gl->uploadedVersion = texture.version;
    return gl->id;
}

// ---- blended quads -------------------------------------------------------------------------

struct FlatVertex {
    // The flat program takes these as attributes 0, 1 and 2, set up in Create; a new member or a
    // changed type has to be carried over there.
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

// One thing drawn in the blended pass: its triangles in `vertices[first, first + count)`.
struct BlendedItem {
    // Far items come first, and order only breaks exact ties. Both are ignored when DrawFlat is
    // not asked to sort. A null texture stands for the white sprite's.
    float distance;
    int order;
    Texture* texture;
    bool fog;
    std::size_t first, count;
};

struct QuadBuilder {
    std::vector<FlatVertex> vertices;
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvA, glm::vec2 uvC,
              glm::vec4 colA, glm::vec4 colB, glm::vec4 colC, glm::vec4 colD) {
        // a bottom left, b bottom right, c top right, d top left.
        FlatVertex va{a, uvA, colA}, vb{b, {uvC.x, uvA.y}, colB}, vc{c, uvC, colC},
            vd{d, {uvA.x, uvC.y}, colD};
        // Two triangles, a b c and a c d, so a quad takes six vertices. uvA belongs to a and uvC
        // to c, while b and d mix them, which is why swapping one coordinate of the pair mirrors
        // the picture.
        vertices.insert(vertices.end(), {va, vb, vc, va, vc, vd});
    }
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvA, glm::vec2 uvC,
              glm::vec4 color) {
        Quad(a, b, c, d, uvA, uvC, color, color, color, color);
    }
    void Triangle(FlatVertex a, FlatVertex b, FlatVertex c) { vertices.insert(vertices.end(), {a, b, c}); }
};

// Builds the strip of a line: per point a side vector, the strip's width and colour blended by
// the fraction of the length, cut to [visibleFrom, visibleTo].
void BuildLine(const LineRenderer& line, const glm::vec3& cameraPosition, glm::vec2 uv, QuadBuilder& out) {
    // along holds the length walked up to each point. Pieces of 4 and 6 give 0, 4 and 10; with
    // visibleFrom 0.2 and visibleTo 0.5 the strip runs from 2 to 5, and the kept points lie at 2,
    // 4 and 5.
    std::vector<glm::vec3> points = line.WorldPoints();
    if (points.size() < 2) return;
    std::vector<float> along(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i)
        along[i] = along[i - 1] + glm::distance(points[i - 1], points[i]);
    const float total = along.back();
    // A line without length has no fractions to blend by: the divisions by total below would fail.
    if (total <= 1e-6f) return;
    const float from = std::clamp(line.visibleFrom, 0.0f, 1.0f) * total;
    const float to = std::clamp(line.visibleTo, 0.0f, 1.0f) * total;
    if (to <= from) return;
    // The visible part as its own list of points.
    std::vector<glm::vec3> kept;
    std::vector<float> keptAlong;
    // Finds the piece that holds length s and the point on it. Two equal points make a piece
    // without length, for which its start is taken.
    auto pointAt = [&](float s) {
        std::size_t i = 1;
        while (i + 1 < points.size() && along[i] < s)
            ++i;
        float span = along[i] - along[i - 1];
        float t = span > 1e-6f ? (s - along[i - 1]) / span : 0.0f;
        return glm::mix(points[i - 1], points[i], std::clamp(t, 0.0f, 1.0f));
    };
    kept.push_back(pointAt(from));
    keptAlong.push_back(from);
    // The strict comparisons leave out points that lie exactly on a cut, which would otherwise be
    // in the list twice.
    for (std::size_t i = 0; i < points.size(); ++i)
        if (along[i] > from && along[i] < to) {
            kept.push_back(points[i]);
            keptAlong.push_back(along[i]);
        }
    kept.push_back(pointAt(to));
    keptAlong.push_back(to);
    const glm::vec3 flatUp =
        line.alignment == LineRenderer::Alignment::Flat ? line.transform().up() : glm::vec3(0);
    std::vector<glm::vec3> sides(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // At an inner point the direction runs from the previous point to the next, at the ends
        // along the one piece there is. Both quads that meet at a point use its one side vector,
        // so the strip has no gap at a bend.
        glm::vec3 dir = kept[std::min(i + 1, kept.size() - 1)] - kept[i > 0 ? i - 1 : 0];
        if (glm::length(dir) < 1e-6f) dir = glm::vec3(0, 0, 1);
        glm::vec3 normal =
            line.alignment == LineRenderer::Alignment::Flat ? flatUp : cameraPosition - kept[i];
        glm::vec3 side = glm::cross(normal, dir);
        // The cross product vanishes where the line runs along the normal, for instance straight
        // at the eye. A fixed side stands in, as normalising a zero vector gives no number.
        sides[i] = glm::length(side) > 1e-6f ? glm::normalize(side) : glm::vec3(1, 0, 0);
    }
    for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
        // The fractions are of the whole line, not of its visible part, so revealing more of it
        // does not shift widths or colours. With widths from 1 to 0, the point half way is 0.5
        // wide, 0.25 to each side.
        float t0 = keptAlong[i] / total, t1 = keptAlong[i + 1] / total;
        float w0 = glm::mix(line.startWidth, line.endWidth, t0) * 0.5f;
        float w1 = glm::mix(line.startWidth, line.endWidth, t1) * 0.5f;
        glm::vec4 c0 = glm::mix(line.startColor, line.endColor, t0);
        glm::vec4 c1 = glm::mix(line.startColor, line.endColor, t1);
        out.Quad(kept[i] - sides[i] * w0, kept[i] + sides[i] * w0, kept[i + 1] + sides[i + 1] * w1,
                 kept[i + 1] - sides[i + 1] * w1, uv, uv, c0, c0, c1, c1);
    }
}

} // namespace

// ---- the renderer's state ------------------------------------------------------------------

struct GlRenderer::State {
    Program mesh, flat, gradient, shadow;
    // The core profile refuses to draw without a vertex array, even when the vertices carry no
    // data. This one has no attributes and serves the background gradient.
    GLuint emptyVao = 0;
    GLuint quadVao = 0, quadVbo = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;
    // ShadowPass writes it once a frame and each camera's DrawMeshes reads it. It belongs to the
    // current frame only while shadowsThisFrame is true.
    glm::mat4 lightViewProjection{1.0f};
    bool shadowsThisFrame = false;
    int drawCalls = 0;
    glm::ivec2 size{0};
    // Where the cameras draw: the window, or a smaller buffer at the quality's resolution scale.
    GLuint sceneTarget = 0, scaledFbo = 0, scaledColor = 0, scaledDepth = 0;
    glm::ivec2 sceneSize{0}, scaledSize{0};
    void UseSceneTarget(glm::ivec2 wanted);

    // Scratch shared by the Queue and Ui methods, which append to both lists until DrawFlat draws
    // and empties them. Items refer to vertices by index, so the two have to be cleared together.
    QuadBuilder quads;
    std::vector<BlendedItem> items;

    void DrawFlat(const glm::mat4& viewProjection, const glm::vec3& cameraPosition, bool sort);
    void ShadowPass(const Camera* main);
    void DrawCamera(const Camera& camera, float aspect);
    void ClearForCamera(const Camera& camera);
    struct MeshDraw {
        MeshRenderer* renderer;
        const Material* material;
        float distance;
    };
    void DrawMeshes(const glm::mat4& viewProjection, const glm::vec3& eye);
    void CollectMeshes(const glm::vec3& eye, std::vector<MeshDraw>& opaque, std::vector<MeshDraw>& blended);
    void DrawMeshList(const std::vector<MeshDraw>& list);
    // These add to the blended items DrawFlat sorts and draws.
    void QueueSprites(const glm::vec3& eye, const glm::vec3& camRight, const glm::vec3& camUp);
    void QueueParticles(const glm::vec3& eye, const glm::vec3& camRight, const glm::vec3& camUp);
    void QueueLines(const glm::vec3& eye);
    void QueueLabels3D(const glm::vec3& eye, const glm::vec3& camRight, const glm::vec3& camUp);
    void DrawUi();
    void UiImage(const UiDrawItem& item);
    void UiRadialFill(const UiDrawItem& item, const UiRect& r, const Sprite& sprite);
    void UiLabel(const UiDrawItem& item);
    // Closes an item: first is the vertex count the caller noted before it added its triangles.
    // When nothing was added, as for a line cut to nothing, no item is made.
    void AddItem(std::size_t first, Texture* texture, bool fog, float distance, int order) {
        if (vertexCount() > first)
            items.push_back({distance, order, texture, fog, first, vertexCount() - first});
    }
    std::size_t vertexCount() const { return quads.vertices.size(); }
};

GlRenderer::GlRenderer(Window& w) : window(w), state(std::make_unique<State>()) {}

// The deletes need the context, so the renderer has to go before its window closes. Names that
// Create never filled are 0, which the glDelete calls for arrays and buffers ignore. With
// contextAlive off, meshes and textures that outlive the renderer drop their copies without
// calling OpenGL.
GlRenderer::~GlRenderer() {
    if (!state || !contextAlive) return;
    for (Program* p : {&state->mesh, &state->flat, &state->gradient, &state->shadow})
        if (p->id) glDeleteProgram(p->id);
    glDeleteVertexArrays(1, &state->emptyVao);
    glDeleteVertexArrays(1, &state->quadVao);
    glDeleteBuffers(1, &state->quadVbo);
    if (state->shadowFbo) glDeleteFramebuffers(1, &state->shadowFbo);
    if (state->shadowTexture) glDeleteTextures(1, &state->shadowTexture);
    if (state->scaledFbo) {
        glDeleteFramebuffers(1, &state->scaledFbo);
        glDeleteRenderbuffers(1, &state->scaledColor);
        glDeleteRenderbuffers(1, &state->scaledDepth);
    }
    contextAlive = false;
}

// Starts a new context generation, then builds the programs and the layout of the quads. On
// failure it returns null, and the half-built renderer is destroyed on the way out, taking the
// programs made so far with it. The reason goes to the log in any case and to error when that is
// not null.
std::unique_ptr<GlRenderer> GlRenderer::Create(Window& window, std::string* error) {
    std::string reason;
    if (!window.isOpen()) reason = "the window is not open";
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(window));
    State& s = *renderer->state;
    contextAlive = window.isOpen();
    ++contextGeneration;
    if (reason.empty())
        for (auto [program, name] : {std::pair{&s.mesh, "mesh"}, std::pair{&s.flat, "flat"},
                                     std::pair{&s.gradient, "gradient"}, std::pair{&s.shadow, "shadow"}})
            if (!BuildProgram(*program, name, reason)) break;
    if (!reason.empty()) {
        Log::Warning("The renderer cannot start: " + reason);
        if (error) *error = reason;
        return nullptr;
    }
    glGenVertexArrays(1, &s.emptyVao);
    glGenVertexArrays(1, &s.quadVao);
    glGenBuffers(1, &s.quadVbo);
    // The layout is recorded once, with quadVbo bound. DrawFlat later refills that same buffer and
    // never makes another, so the recording stays valid.
    glBindVertexArray(s.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.quadVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, color)));
    glBindVertexArray(0);
    return renderer;
}

int GlRenderer::drawCalls() const {
    return state->drawCalls;
}

// Draws `items` (sorted far to near when asked) from the quad builder, one call per run of
// items sharing a texture and a fog switch.
void GlRenderer::State::DrawFlat(const glm::mat4& viewProjection, const glm::vec3& cameraPosition,
                                 bool sort) {
    // Neither blending nor depth state is set here. A camera's quads use what DrawMeshes leaves
    // behind, blending on and depth writes off, and DrawUi sets its own.
    if (items.empty()) return;
    // The sort is stable, so items with equal distance and order stay as they were queued. The UI
    // skips it, because its list is already in drawing order.
    if (sort)
        std::stable_sort(items.begin(), items.end(), [](const BlendedItem& a, const BlendedItem& b) {
            return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
        });
    // Sorted items are copied in draw order, so each run is one contiguous range.
    std::vector<FlatVertex> ordered;
    ordered.reserve(quads.vertices.size());
    for (BlendedItem& item : items) {
        std::size_t at = ordered.size();
        ordered.insert(ordered.end(), quads.vertices.begin() + static_cast<std::ptrdiff_t>(item.first),
                       quads.vertices.begin() + static_cast<std::ptrdiff_t>(item.first + item.count));
        item.first = at;
    }
    glUseProgram(flat.id);
    flat.Set("uViewProjection", viewProjection);
    flat.Set("uCameraPosition", cameraPosition);
    const RenderSettings& rs = RenderSettings::Current();
    flat.Set("uFogColor", glm::vec3(rs.fogColor));
    flat.Set("uFogRange", glm::vec2(rs.fogStart, rs.fogEnd));
    flat.SetInt("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ordered.size() * sizeof(FlatVertex)),
                 ordered.data(), GL_STREAM_DRAW);
    std::size_t i = 0;
    while (i < items.size()) {
        std::size_t j = i + 1;
        // Only neighbours are joined. Merging items that lie further apart in the list would
        // change what is blended over what.
        while (j < items.size() && items[j].texture == items[i].texture && items[j].fog == items[i].fog)
            ++j;
        Texture* texture = items[i].texture ? items[i].texture : SpriteAtlas::White().texture.get();
        glBindTexture(GL_TEXTURE_2D, Upload(*texture));
        flat.Set("uFog", items[i].fog && rs.fog);
        // Items of 6, 12 and 6 vertices start at 0, 6 and 18. If the first two share a texture and
        // fog switch, their run is 6 + 12 - 0 = 18 vertices in one call.
        const std::size_t count = items[j - 1].first + items[j - 1].count - items[i].first;
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(items[i].first), static_cast<GLsizei>(count));
        ++drawCalls;
        i = j;
    }
    items.clear();
    quads.vertices.clear();
}

// Draws a frame into the back buffer: the shadow map, the cameras, the scaling up if any, then the
// UI. UseSceneTarget has to run before ShadowPass, which goes back to the scene's target when it
// is done. A window without pixels ends the frame early, with drawCalls at 0.
void GlRenderer::RenderFrame() {
    State& s = *state;
    s.drawCalls = 0;
    s.size = window.drawableSize();
    if (s.size.x <= 0 || s.size.y <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, s.size.x, s.size.y);
    // glClear obeys the scissor and the depth mask, so both are reset before it; otherwise only
    // part of the window, or no depth, would be cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Taken from the window, not from the scaled buffer, whose sides are cut to whole pixels and
    // can have a slightly different ratio.
    const float aspect = static_cast<float>(s.size.x) / static_cast<float>(s.size.y);
    // The 3D scene at a fraction of the window's pixels when the quality asks for it, scaled up
    // onto the window before the UI is drawn at full size.
    const float scale = std::clamp(RenderSettings::Current().resolutionScale, 0.25f, 1.0f);
    // At scale 0.5 a window of 540 by 960 is rendered as 270 by 480. From 0.999 up it counts as
    // full size, and the minimum of 1 keeps a tiny window from asking for an empty buffer.
    s.UseSceneTarget(scale < 0.999f ? glm::max(glm::ivec2(glm::vec2(s.size) * scale), glm::ivec2(1))
                                    : s.size);
    s.ShadowPass(Camera::main());
    for (Camera* camera : Camera::allCameras())
        s.DrawCamera(*camera, aspect);
    if (s.sceneTarget) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneTarget);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Copies colour alone: the UI does not test depth, and OpenGL does not allow linear
        // filtering when depth is copied.
        glBlitFramebuffer(0, 0, s.sceneSize.x, s.sceneSize.y, 0, 0, s.size.x, s.size.y, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, s.size.x, s.size.y);
    }
    s.DrawUi();
}

// Chooses between the window (target 0) and the smaller buffer, then binds and clears the choice.
// The buffer is made at first need, gets new storage only when the wanted size changes, and is
// kept when the scale goes back to full.
void GlRenderer::State::UseSceneTarget(glm::ivec2 wanted) {
    sceneSize = wanted;
    if (wanted == size) {
        sceneTarget = 0;
    } else {
        if (!scaledFbo) {
            glGenFramebuffers(1, &scaledFbo);
            glGenRenderbuffers(1, &scaledColor);
            glGenRenderbuffers(1, &scaledDepth);
        }
        if (scaledSize != wanted) {
            glBindRenderbuffer(GL_RENDERBUFFER, scaledColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, wanted.x, wanted.y);
            glBindRenderbuffer(GL_RENDERBUFFER, scaledDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, wanted.x, wanted.y);
            glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaledColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaledDepth);
            scaledSize = wanted;
        }
        sceneTarget = scaledFbo;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
    glViewport(0, 0, sceneSize.x, sceneSize.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::Present() {
    window.SwapBuffers();
}

// Reads the back buffer, so it belongs between RenderFrame and Present: after a swap the back
// buffer's content is undefined. A window without pixels gives an empty picture.
FramePixels GlRenderer::ReadPixels() {
    FramePixels out;
    glm::ivec2 size = window.drawableSize();
    if (size.x <= 0 || size.y <= 0) return out;
    out.width = size.x;
    out.height = size.y;
    out.rgba.resize(static_cast<std::size_t>(size.x) * size.y * 4);
    std::vector<std::uint8_t> bottomUp(out.rgba.size());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    // OpenGL's first row is the bottom one and the picture's is the top one: with 3 rows, row 0 is
    // copied from row 2.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(size.y - 1 - y) * row, row,
                    out.rgba.data() + static_cast<std::size_t>(y) * row);
    // The window's alpha channel holds whatever blending left; a picture of the screen is opaque.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
    return out;
}

// ---- shadows -------------------------------------------------------------------------------

void GlRenderer::State::ShadowPass(const Camera* main) {
    const RenderSettings& rs = RenderSettings::Current();
    const Light* sun = Light::main();
    // Set before the early return because DrawMeshes and DrawMeshList read it in every case. The
    // main camera is needed since the map is centred on what it looks at.
    shadowsThisFrame = rs.shadows && sun && sun->shadows && main && rs.shadowResolution > 0;
    if (!shadowsThisFrame) return;
    const int resolution = std::clamp(rs.shadowResolution, 128, 4096);
    // Storage is made again only when the clamped resolution changes: 8192 counts as 4096, and 50
    // as 128.
    if (shadowSize != resolution) {
        if (!shadowTexture) glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                     GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // In this mode a sample returns the result of comparing a depth with the map instead of
        // the stored depth. Linear filtering can then blend neighbouring results, which softens
        // the shadow's edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        // The target has depth only, so colour output is switched off. The setting belongs to the
        // bound framebuffer and leaves the window's alone.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        shadowSize = resolution;
    }
    // A square of shadowDistance around the ground the main camera looks at.
    const float reach = std::max(rs.shadowDistance, 1.0f);
    const Transform& eye = main->transform();
    // With a reach of 40 the centre lies 20 in front of the camera, the light's viewpoint 60 back
    // along its rays, and the box covers 24 to each side and depths from 0 to 120, which puts the
    // centre half way in.
    glm::vec3 centre = eye.position() + eye.forward() * (reach * 0.5f);
    glm::vec3 dir = sun->direction();
    // The view needs an up vector that is not parallel to its direction, so a sun within about 18
    // degrees of the vertical uses z instead of y.
    glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAtLH(centre - dir * reach * 1.5f, centre, up);
    glm::mat4 projection =
        glm::orthoLH_NO(-reach * 0.6f, reach * 0.6f, -reach * 0.6f, reach * 0.6f, 0.0f, reach * 3.0f);
    lightViewProjection = projection * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shadow.id);
    shadow.Set("uLightViewProjection", lightViewProjection);
    for (MeshRenderer* r : MeshRenderer::All()) {
        MeshFilter* f = r->filter();
        if (!r->castShadows || !f || !f->mesh || f->mesh->vertexCount() == 0) continue;
        // Transparent materials cast no shadow, as a depth map cannot hold partial cover. A
        // renderer without a material counts as opaque here, just as in CollectMeshes.
        if (r->sharedMaterial && r->sharedMaterial->transparent) continue;
        GlMesh* gl = Upload(*f->mesh);
        shadow.Set("uModel", r->transform().localToWorldMatrix());
        glBindVertexArray(gl->vao);
        glDrawElements(GL_TRIANGLES, gl->indexCount, GL_UNSIGNED_INT, nullptr);
        ++drawCalls;
    }
    // The cameras draw next and rely on the scene's target and viewport being bound again.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
    glViewport(0, 0, sceneSize.x, sceneSize.y);
}

// ---- cameras -------------------------------------------------------------------------------

void GlRenderer::State::DrawCamera(const Camera& camera, float aspect) {
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    ClearForCamera(camera);
    const glm::mat4 view = camera.viewMatrix();
    const glm::mat4 viewProjection = camera.projectionMatrix(aspect) * view;
    const glm::vec3 eye = camera.transform().position();
    // Leaves blending on and depth writes off, the state in which the quads below have to be
    // drawn. They are sorted among themselves and come after the blended meshes.
    DrawMeshes(viewProjection, eye);

    // Sprites, particles, lines, ribbons and 3D text.
    const glm::vec3 camRight = camera.transform().right();
    const glm::vec3 camUp = camera.transform().up();
    QueueSprites(eye, camRight, camUp);
    if (RenderSettings::Current().particles) QueueParticles(eye, camRight, camUp);
    QueueLines(eye);
    QueueLabels3D(eye, camRight, camUp);
    DrawFlat(viewProjection, eye, true);
    glDepthMask(GL_TRUE);
}

void GlRenderer::State::ClearForCamera(const Camera& camera) {
    const RenderSettings& rs = RenderSettings::Current();
    switch (camera.clearFlags) {
    case Camera::ClearFlags::Gradient:
        // With the depth test off, nothing an earlier camera drew can hide the background, and the
        // triangle writes no depth of its own. That is why depth is cleared separately; DrawMeshes
        // turns the test on again.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(gradient.id);
        gradient.Set("uTop", rs.backgroundTop);
        gradient.Set("uBottom", rs.backgroundBottom);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::ClearFlags::SolidColor:
        // The alpha of backgroundColor is not used: the cleared picture is opaque.
        glClearColor(camera.backgroundColor.x, camera.backgroundColor.y, camera.backgroundColor.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::ClearFlags::DepthOnly:
        // The colours stay, so this camera draws over the earlier ones, and without their depth
        // its meshes cannot be hidden by theirs.
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::ClearFlags::Nothing:
        break;
    }
}

// Meshes: opaque first in queue order, then blended ones back to front.
void GlRenderer::State::DrawMeshes(const glm::mat4& viewProjection, const glm::vec3& eye) {
    const RenderSettings& rs = RenderSettings::Current();
    const Light* sun = Light::main();
    std::vector<MeshDraw> opaque, blended;
    CollectMeshes(eye, opaque, blended);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(mesh.id);
    mesh.Set("uViewProjection", viewProjection);
    mesh.Set("uCameraPosition", eye);
    // Without a main light the direction is only a valid stand-by: the light's colour is black
    // then, which leaves the ambient light.
    mesh.Set("uLightDirection", sun ? sun->direction() : glm::vec3(0, -1, 0));
    mesh.Set("uLightColor", sun ? glm::vec3(sun->color) * sun->intensity : glm::vec3(0));
    mesh.Set("uAmbient", glm::vec3(rs.ambientLight));
    mesh.Set("uFogColor", glm::vec3(rs.fogColor));
    mesh.Set("uFogRange", glm::vec2(rs.fogStart, rs.fogEnd));
    mesh.Set("uLightViewProjection", lightViewProjection);
    mesh.SetInt("uTexture", 0);
    mesh.SetInt("uShadowMap", 1);
    // The shadow map sits on unit 1 and the mesh textures on unit 0. Unit 0 is made active again
    // because DrawMeshList and Upload bind to the active unit and would otherwise replace the
    // shadow map.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowsThisFrame ? shadowTexture : 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    DrawMeshList(opaque);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that cover adds up: 0.5 drawn over 0.5 leaves 0.5 + 0.5 *
    // 0.5 = 0.75, where the colour factors would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still tested against the opaque ones but write no depth; otherwise one
    // drawn early could hide others that should show through it.
    glDepthMask(GL_FALSE);
    DrawMeshList(blended);
}

void GlRenderer::State::CollectMeshes(const glm::vec3& eye, std::vector<MeshDraw>& opaque,
                                      std::vector<MeshDraw>& blended) {
    for (MeshRenderer* r : MeshRenderer::All()) {
        MeshFilter* f = r->filter();
        // DrawMeshList uses the filter and its mesh unchecked and relies on this test having been
        // made in the same pass.
        if (!f || !f->mesh || f->mesh->vertexCount() == 0) continue;
        // A renderer's own copy lives in sharedMaterial too; none at all draws plain white.
        static const Material plain;
        const Material* m = r->sharedMaterial ? r->sharedMaterial.get() : &plain;
        // Measured to the object's origin, not to its nearest surface. Only the blended list is
        // sorted by it.
        float distance = glm::distance(eye, r->transform().position());
        (m->transparent ? blended : opaque).push_back({r, m, distance});
    }
    // Equal queue numbers keep the order of MeshRenderer::All, because the sort is stable.
    std::stable_sort(opaque.begin(), opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
        return a.material->renderQueue < b.material->renderQueue;
    });
    // The queue outranks distance: queue 10 at 2 units is drawn before queue 20 at 50 units.
    // Within one queue the farther mesh comes first.
    std::stable_sort(blended.begin(), blended.end(), [](const MeshDraw& a, const MeshDraw& b) {
        return a.material->renderQueue != b.material->renderQueue
                   ? a.material->renderQueue < b.material->renderQueue
                   : a.distance > b.distance;
    });
}

void GlRenderer::State::DrawMeshList(const std::vector<MeshDraw>& list) {
    const RenderSettings& rs = RenderSettings::Current();
    for (const MeshDraw& d : list) {
        const Material& m = *d.material;
        GlMesh* gl = Upload(*d.renderer->filter()->mesh);
        const glm::mat4 model = d.renderer->transform().localToWorldMatrix();
        mesh.Set("uModel", model);
        // The inverse transpose keeps normals at right angles to a surface scaled unevenly: a
        // scale of 2 along x halves the normal's x instead of doubling it.
        mesh.Set("uNormalMatrix", glm::mat3(glm::transpose(glm::inverse(model))));
        mesh.Set("uColor", m.color);
        mesh.Set("uEmission", m.emission);
        mesh.Set("uVertexColors", m.vertexColors);
        mesh.Set("uLit", m.lit);
        mesh.Set("uFog", m.fog && rs.fog);
        mesh.Set("uShadows", shadowsThisFrame && d.renderer->receiveShadows);
        // Looked up by name for each draw, and the shared pointer keeps the texture alive until
        // the draw is done. An empty name or a null result leaves uTextured off.
        std::shared_ptr<Texture> texture = m.texture.empty() ? nullptr : Textures::Find(m.texture);
        mesh.Set("uTextured", texture != nullptr);
        glBindTexture(GL_TEXTURE_2D, texture ? Upload(*texture) : 0);
        // Bound here, not earlier, because Upload may have bound another vertex array or none.
        glBindVertexArray(gl->vao);
        glDrawElements(GL_TRIANGLES, gl->indexCount, GL_UNSIGNED_INT, nullptr);
        ++drawCalls;
    }
}

void GlRenderer::State::QueueSprites(const glm::vec3& eye, const glm::vec3& camRight,
                                     const glm::vec3& camUp) {
    for (SpriteRenderer* sr : SpriteRenderer::All()) {
        const Sprite& sprite = SpriteAtlas::Find(sr->sprite);
        std::size_t first = vertexCount();
        glm::vec2 uvA = sprite.uvMin, uvC = sprite.uvMax;
        // Swapping the coordinates mirrors the picture and leaves the corners alone, so the quad
        // keeps its place.
        if (sr->flipX) std::swap(uvA.x, uvC.x);
        if (sr->flipY) std::swap(uvA.y, uvC.y);
        glm::vec3 a, b, c, d;
        const glm::vec2 h = sr->size * 0.5f;
        // A billboard takes its axes from the camera and only position and scale from its
        // transform, so its own rotation has no effect. Other sprites go through the whole matrix.
        if (sr->billboard) {
            glm::vec3 p = sr->transform().position();
            glm::vec3 scale = sr->transform().lossyScale();
            glm::vec3 rx = camRight * h.x * scale.x, ry = camUp * h.y * scale.y;
            a = p - rx - ry, b = p + rx - ry, c = p + rx + ry, d = p - rx + ry;
        } else {
            glm::mat4 m = sr->transform().localToWorldMatrix();
            auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0, 1)); };
            a = at(-h.x, -h.y), b = at(h.x, -h.y), c = at(h.x, h.y), d = at(-h.x, h.y);
        }
        quads.Quad(a, b, c, d, uvA, uvC, sr->color);
        // Distance comes before sortingOrder, so the order only decides between items at exactly
        // the same distance from the eye, such as sprites sharing one position.
        AddItem(first, sprite.texture.get(), sr->fog, glm::distance(eye, sr->transform().position()),
                sr->sortingOrder);
    }
}

void GlRenderer::State::QueueParticles(const glm::vec3& eye, const glm::vec3& camRight,
                                       const glm::vec3& camUp) {
    std::vector<ParticleBurst::Particle> particles;
    // One reading of the clock for all bursts, so they are sampled at the same moment.
    const double now = Time::timeAsDouble();
    for (ParticleBurst* burst : ParticleBurst::All()) {
        particles.clear();
        burst->Sample(now, particles);
        const Sprite& sprite = SpriteAtlas::Find(burst->sprite.empty() ? "soft" : burst->sprite);
        for (const ParticleBurst::Particle& p : particles) {
            std::size_t first = vertexCount();
            // size is the full width of a particle: with size 2 the quad reaches 1 to each side of
            // its position.
            glm::vec3 rx = camRight * p.size * 0.5f, ry = camUp * p.size * 0.5f;
            quads.Quad(p.position - rx - ry, p.position + rx - ry, p.position + rx + ry, p.position - rx + ry,
                       sprite.uvMin, sprite.uvMax, p.color);
            // Each particle is an item of its own, so it sorts correctly against sprites, lines
            // and labels. DrawFlat joins those that end up next to each other with the same
            // texture and fog switch.
            AddItem(first, sprite.texture.get(), true, glm::distance(eye, p.position), 0);
        }
    }
}

void GlRenderer::State::QueueLines(const glm::vec3& eye) {
    const Sprite& white = SpriteAtlas::White();
    for (LineRenderer* line : LineRenderer::All()) {
        std::size_t first = vertexCount();
        BuildLine(*line, eye, white.uvMin, quads); // plain colour: the white sprite's middle
        // Ribbons lie on the track under everything else at their place: drawn before what
        // stands on them.
        const float distance = line->alignment == LineRenderer::Alignment::Flat
                                   ? std::numeric_limits<float>::max()
                                   : glm::distance(eye, line->transform().position());
        // The largest float sorts first in far to near order, and -1 puts a line before other
        // items at an equal distance. Flat lines share both values, so they keep the order of
        // LineRenderer::All.
        AddItem(first, white.texture.get(), line->fog, distance, -1);
    }
}

void GlRenderer::State::QueueLabels3D(const glm::vec3& eye, const glm::vec3& camRight,
                                      const glm::vec3& camUp) {
    for (TextLabel3D* label : TextLabel3D::All()) {
        Font* font = Font::Get(label->font);
        if (!font || label->text.empty()) continue;
        constexpr float kPixels = 64.0f;
        TextLayout layout = font->Layout(label->text, kPixels);
        // characterSize is the height of a line in local units. At 0.5 a layout pixel is 1/128, so
        // a block of 128 by 64 pixels becomes 1 by 0.5.
        const float unit = label->characterSize / kPixels;
        glm::vec3 p = label->transform().position();
        glm::mat4 m = label->transform().localToWorldMatrix();
        auto at = [&](glm::vec2 q) {
            // Layout puts the origin at the block's top left with y falling; this moves it to the
            // middle. In a block of 128 by 64 the point (0, 0) becomes (-64, 32) before scaling.
            glm::vec2 local((q.x - layout.size.x * 0.5f) * unit, (q.y + layout.size.y * 0.5f) * unit);
            // A billboard uses the camera's axes and the label's position alone, so the
            // transform's rotation and scale do not apply.
            if (label->billboard) return p + camRight * local.x + camUp * local.y;
            return glm::vec3(m * glm::vec4(local, 0, 1));
        };
        std::size_t first = vertexCount();
        for (const GlyphQuad& g : layout.glyphs)
            quads.Quad(at(g.min), at({g.max.x, g.min.y}), at(g.max), at({g.min.x, g.max.y}), g.uvMin, g.uvMax,
                       label->color);
        // Only the atlas pointer is stored. DrawFlat uploads the texture after all labels are laid
        // out, so glyphs added by a later label are on the card in time.
        AddItem(first, font->atlas().get(), true, glm::distance(eye, p), 1);
    }
}

// ---- ui ------------------------------------------------------------------------------------

void GlRenderer::State::UiImage(const UiDrawItem& item) {
    // The first case that applies wins: radial fill, straight fill, nine slices, then the plain
    // quad. An image with a fill is therefore not sliced.
    const Image& image = *item.image;
    const Sprite& sprite = SpriteAtlas::Find(image.sprite);
    UiRect r = item.screenRect;
    glm::vec2 uvMin = sprite.uvMin, uvMax = sprite.uvMax;
    const std::size_t first = vertexCount();
    if (image.preserveAspect && sprite.size.x > 0 && sprite.size.y > 0 && r.width() > 0 && r.height() > 0) {
        // Shrinks one side and keeps the centre: a sprite of 200 by 100 in a square of 300 has
        // want 2 and have 1, so it is drawn 300 wide and 150 high.
        float want = sprite.size.x / sprite.size.y, have = r.width() / r.height();
        glm::vec2 c = r.center(), half = r.size() * 0.5f;
        if (have > want)
            half.x = half.y * want;
        else
            half.y = half.x / want;
        r = {c - half, c + half};
    }
    auto z = [](glm::vec2 p) { return glm::vec3(p, 0.0f); };
    const float fill = image.fillAmount();
    if (image.fillMethod == Image::FillMethod::Radial360) {
        if (fill > 0.0f) UiRadialFill(item, r, sprite);
        return;
    }
    if (image.fillMethod == Image::FillMethod::Horizontal ||
        image.fillMethod == Image::FillMethod::Vertical) {
        const int axis = image.fillMethod == Image::FillMethod::Horizontal ? 0 : 1;
        UiRect cut = r;
        glm::vec2 cutUvMin = uvMin, cutUvMax = uvMax;
        // Rectangle and texture coordinates are cut by the same share, so the picture is
        // uncovered, not squeezed. From x 100 to 300 with fill 0.25, origin 0 shows 100 to 150 and
        // any other origin 250 to 300.
        if (image.fillOrigin == 0) {
            cut.max[axis] = r.min[axis] + r.size()[axis] * fill;
            cutUvMax[axis] = glm::mix(uvMin[axis], uvMax[axis], fill);
        } else {
            cut.min[axis] = r.max[axis] - r.size()[axis] * fill;
            cutUvMin[axis] = glm::mix(uvMax[axis], uvMin[axis], fill);
        }
        if (fill <= 0.0f) return;
        quads.Quad(z(cut.min), z({cut.max.x, cut.min.y}), z(cut.max), z({cut.min.x, cut.max.y}), cutUvMin,
                   cutUvMax, item.color);
        AddItem(first, sprite.texture.get(), false, 0, 0);
        return;
    }
    if (image.sliced && sprite.border != glm::vec4(0.0f) && sprite.size.x > 0 && sprite.size.y > 0) {
        // Nine slices: corners keep their size (shrunk together when the rectangle is smaller).
        glm::vec4 b = sprite.border * glm::vec4(item.scale.x, item.scale.y, item.scale.x, item.scale.y);
        // Borders of 30 and 30 in a rectangle 40 wide shrink by 40 / 60 to 20 each, leaving a
        // middle of width 0; without this the corners would overlap. The tiny minimum avoids a
        // division by zero.
        float shrinkX = std::min(1.0f, r.width() / std::max(b.x + b.z, 1e-6f));
        float shrinkY = std::min(1.0f, r.height() / std::max(b.y + b.w, 1e-6f));
        b *= glm::vec4(shrinkX, shrinkY, shrinkX, shrinkY);
        const glm::vec2 uvPerPixel = (uvMax - uvMin) / sprite.size;
        const float xs[4] = {r.min.x, r.min.x + b.x, r.max.x - b.z, r.max.x};
        const float ys[4] = {r.min.y, r.min.y + b.y, r.max.y - b.w, r.max.y};
        // Uses the sprite's own border, neither scaled nor shrunk: the corners show the same part
        // of the picture at whatever size they are drawn. x and z are the left and right borders,
        // y and w the bottom and top.
        const float us[4] = {uvMin.x, uvMin.x + sprite.border.x * uvPerPixel.x,
                             uvMax.x - sprite.border.z * uvPerPixel.x, uvMax.x};
        const float vs[4] = {uvMin.y, uvMin.y + sprite.border.y * uvPerPixel.y,
                             uvMax.y - sprite.border.w * uvPerPixel.y, uvMax.y};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                quads.Quad(z({xs[x], ys[y]}), z({xs[x + 1], ys[y]}), z({xs[x + 1], ys[y + 1]}),
                           z({xs[x], ys[y + 1]}), {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, item.color);
        AddItem(first, sprite.texture.get(), false, 0, 0);
        return;
    }
    quads.Quad(z(r.min), z({r.max.x, r.min.y}), z(r.max), z({r.min.x, r.max.y}), uvMin, uvMax, item.color);
    AddItem(first, sprite.texture.get(), false, 0, 0);
}

// A fan from the centre, swept from the fill origin's side, each ray cut at the rectangle.
void GlRenderer::State::UiRadialFill(const UiDrawItem& item, const UiRect& r, const Sprite& sprite) {
    const Image& image = *item.image;
    const float fill = image.fillAmount();
    const std::size_t first = vertexCount();
    auto z = [](glm::vec2 p) { return glm::vec3(p, 0.0f); };
    // Maps a point of the rectangle to the sprite, so the fan shows the picture in place. The
    // minimum keeps an empty rectangle from dividing by zero.
    auto uvAt = [&](glm::vec2 p) {
        glm::vec2 t = (p - r.min) / glm::max(r.size(), glm::vec2(1e-6f));
        return glm::mix(sprite.uvMin, sprite.uvMax, t);
    };
    // Origins 0 to 3 are the bottom, right, top and left; other values are clamped to these.
    static constexpr float kStartAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float start = glm::radians(kStartAngles[std::clamp(image.fillOrigin, 0, 3)]);
    // Angles grow anticlockwise as y goes up, so clockwise is negative. Origin 2, clockwise, fill
    // 0.25 sweeps from 90 to 0 degrees, the upper right quarter.
    const float sweep = glm::two_pi<float>() * fill * (image.fillClockwise ? -1.0f : 1.0f);
    const glm::vec2 c = r.center(), half = r.size() * 0.5f;
    // A ray leaves the rectangle at the nearer of its two sides. With half sizes 50 and 25 at 45
    // degrees the distances are about 70.7 and 35.4, so it ends at (25, 25) from the centre. A ray
    // along one axis never meets the sides parallel to it, hence the huge value.
    auto edge = [&](float angle) {
        glm::vec2 d(std::cos(angle), std::sin(angle));
        float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                           std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
        return c + d * t;
    };
    // 96 triangles make a full turn, 3.75 degrees each. A quarter takes 24, and small fills still
    // get 4.
    const int steps = std::max(4, static_cast<int>(std::ceil(96.0f * fill)));
    for (int i = 0; i < steps; ++i) {
        glm::vec2 p0 = edge(start + sweep * static_cast<float>(i) / steps);
        glm::vec2 p1 = edge(start + sweep * static_cast<float>(i + 1) / steps);
        quads.Triangle({z(c), uvAt(c), item.color}, {z(p0), uvAt(p0), item.color},
                       {z(p1), uvAt(p1), item.color});
    }
    AddItem(first, sprite.texture.get(), false, 0, 0);
}

void GlRenderer::State::UiLabel(const UiDrawItem& item) {
    const Label& label = *item.label;
    Font* font = Font::Get(label.font);
    if (!font || label.text().empty()) return;
    const UiRect& r = item.screenRect;
    const float pixelHeight = label.fontSize * item.scale.y;
    TextLayout layout = font->Layout(label.text(), pixelHeight, label.wrap ? r.width() : 0.0f);
    // Line widths, for aligning each line on its own.
    std::vector<float> widths(static_cast<std::size_t>(std::max(layout.lines, 1)), 0.0f);
    auto lineOf = [&](const GlyphQuad& g) {
        int line = static_cast<int>(std::floor(-(g.min.y + g.max.y) * 0.5f / pixelHeight));
        return static_cast<std::size_t>(std::clamp(line, 0, static_cast<int>(widths.size()) - 1));
    };
    for (const GlyphQuad& g : layout.glyphs)
        widths[lineOf(g)] = std::max(widths[lineOf(g)], g.max.x);
    using A = Label::Alignment;
    const A a = label.alignment;
    const int column = (a == A::TopLeft || a == A::Left || a == A::BottomLeft)      ? 0
                       : (a == A::TopRight || a == A::Right || a == A::BottomRight) ? 2
                                                                                    : 1;
    const int row = (a == A::TopLeft || a == A::Top || a == A::TopRight)            ? 0
                    : (a == A::BottomLeft || a == A::Bottom || a == A::BottomRight) ? 2
                                                                                    : 1;
    // Gives the y of the block's top edge. In a rectangle from 0 to 100, two lines of 20 start at
    // 100 for the top row, 70 for the middle and 40 for the bottom one.
    const float top = row == 0   ? r.max.y
                      : row == 2 ? r.min.y + layout.size.y
                                 : r.center().y + layout.size.y * 0.5f;
    const std::size_t first = vertexCount();
    for (const GlyphQuad& g : layout.glyphs) {
        const float w = widths[lineOf(g)];
        // Each line is placed by its own width, measured to the right edge of its last visible
        // glyph, so spaces at its end do not shift it.
        const float left = column == 0 ? r.min.x : column == 2 ? r.max.x - w : r.center().x - w * 0.5f;
        // Whole pixels keep small text crisp.
        const glm::vec2 origin(std::round(left), std::round(top));
        const glm::vec2 lo = origin + g.min, hi = origin + g.max;
        quads.Quad({lo, 0}, {hi.x, lo.y, 0}, {hi, 0}, {lo.x, hi.y, 0}, g.uvMin, g.uvMax, item.color);
    }
    AddItem(first, font->atlas().get(), false, 0, 0);
}

void GlRenderer::State::DrawUi() {
    const std::vector<UiDrawItem>& list = Ui::BuildDrawList();
    if (list.empty()) return;
    // The UI covers the scene in list order, so it neither tests nor writes depth. Blending is set
    // again here because a frame without a camera has not set it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The UI is laid out in the input's screen pixels, which are the window's own except when a
    // test or a recording feeds input of another size: then the layout is scaled onto the window.
    const glm::vec2 screen(std::max(Input::screenWidth(), 1), std::max(Input::screenHeight(), 1));
    // With a layout of 540 by 960 on a window of 1080 by 1920 this is 2. The projection scales the
    // quads by itself; glScissor takes window pixels, so the clip has to be multiplied.
    const glm::vec2 toWindow = glm::vec2(size) / screen;
    const glm::mat4 pixels = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f);
    // Runs of items sharing a clip are drawn together; a new clip flushes.
    bool clipped = false;
    UiRect clip;
    auto flush = [&] {
        if (clipped) {
            glEnable(GL_SCISSOR_TEST);
            // Rounded outwards so that a pixel the clip covers in part is still drawn: 10 to 20.5
            // at a factor of 2 becomes 20 to 41. A negative size would be an OpenGL error, so it
            // is raised to 0, which shows nothing.
            const glm::ivec2 lo(glm::floor(clip.min * toWindow)), hi(glm::ceil(clip.max * toWindow));
            glScissor(lo.x, lo.y, std::max(0, hi.x - lo.x), std::max(0, hi.y - lo.y));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        DrawFlat(pixels, glm::vec3(0), false);
    };
    for (const UiDrawItem& item : list) {
        // Skipped before the clip is compared, so an invisible item does not split a run.
        if (item.color.w <= 0.0f) continue;
        if (item.clipped != clipped || (item.clipped && !(item.clipRect == clip))) {
            // The queued items belong to the old clip, so they are drawn before the new one is
            // stored. With nothing queued DrawFlat returns at once.
            flush();
            clipped = item.clipped;
            clip = item.clipRect;
        }
        if (item.image)
            UiImage(item);
        else if (item.label)
            UiLabel(item);
    }
    // Draws the last run, which no change of clip has flushed.
    flush();
    // The next clears obey the scissor and the depth mask, so neither may stay as the UI left it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
}

} // namespace engine
