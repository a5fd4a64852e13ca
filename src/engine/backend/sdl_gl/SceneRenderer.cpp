#include "engine/backend/sdl_gl/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Camera.h"
#include "engine/CameraMath.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/Renderable.h"
#include "engine/Transform.h"
#include "engine/assets/Materials.h"
#include "engine/assets/MeshCatalog.h"
#include "engine/assets/Sky.h"
#include "engine/assets/Textures.h"
#include "engine/backend/sdl_gl/GlProgram.h"
#include "engine/backend/sdl_gl/GpuMesh.h"
#include "engine/backend/sdl_gl/GpuTexture.h"
#include "engine/backend/sdl_gl/KeptParts.h"
#include "engine/backend/sdl_gl/SceneFingerprint.h"
#include "engine/backend/sdl_gl/SceneTarget.h"
#include "engine/backend/sdl_gl/Shaders.h"
#include "engine/backend/sdl_gl/ShadowMap.h"

namespace engine {

namespace {

constexpr int kShadowSize = 2048;
constexpr int kSkySize = 128;  // skies are smooth; a bigger cube only costs start-up
constexpr int kMaxDirectional = 2;
constexpr int kMaxSpots = 4;
constexpr int kMaxPoints = 4;
constexpr int kTextureUnit = 0;
constexpr int kShadowUnit = 1;
constexpr int kSkyUnit = 2;

glm::vec3 Linear(const Color& c) {
  return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)};
}

float Luminance(const glm::vec3& c) {
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// The same falloff as the shader's.
float Falloff(float distance, float range) {
  const float x = distance / std::max(range, 1e-3f);
  const float window = std::clamp(1 - x * x * x * x, 0.0f, 1.0f);
  return window * window / (1 + 25 * x * x);
}

// The lit program's variants, by what a material needs.
enum Shading { kPlain, kMatte, kShiny, kGlow, kMarker, kShadings };
constexpr const char* kShadingDefines[kShadings] = {"#define PLAIN\n", "", "#define SHINY\n",
                                                    "#define GLOW\n", "#define MARKER\n"};

Shading ShadingOf(const assets::MaterialLook& look) {
  if (look.glows) {
    return kGlow;
  }
  if (look.marker) {
    return kMarker;
  }
  if (look.fine) {
    return kShiny;
  }
  return look.texture.empty() ? kPlain : kMatte;
}

struct Material {
  const assets::MaterialLook* look;
  const gl::GpuTexture* texture;
  Shading shading;
};

// Whether a renderable as recorded throws a shadow onto the rest of the world.
bool CastsShadow(const assets::MaterialLook& look, const SceneFingerprint::Entry& e) {
  return e.live && look.castsShadow && !look.marker && e.color.a >= 1;
}

struct Item {
  const gl::GpuMesh* mesh;
  const Material* material;
  glm::mat4 model;
  Color tint;
  float reach;  // distance from the camera to the far side of its bounding sphere
  int spots;    // how many of the frame's spot lights it takes: all, or none out of their reach
};

struct LitUniforms {
  GLint model, normalMatrix, viewProjection, shadowMatrix, texture, shadowMap, tint, camera,
      ambient, bounce, dirCount, dirTowards, dirColor, spotCount, spotPosition, spotForward,
      spotColor, spotShape, pointCount, pointPosition, pointColor, pointRange, shadowDirectional,
      shadowSpot, specular, shininess, rim, twoSided, fog, fogColor, fogDensity, exposure;
};

struct LitProgram {
  gl::GlProgram program;
  LitUniforms u{};
  bool built = false;
  bool failed = false;
};

struct Lights {
  int dirCount = 0, spotCount = 0, pointCount = 0;
  glm::vec3 dirTowards[kMaxDirectional], dirColor[kMaxDirectional];
  glm::vec3 spotPosition[kMaxSpots], spotForward[kMaxSpots], spotColor[kMaxSpots],
      spotShape[kMaxSpots];
  float spotAngle[kMaxSpots];
  glm::vec3 pointPosition[kMaxPoints], pointColor[kMaxPoints];
  float pointRange[kMaxPoints];
  glm::vec3 bounce{0};
};

}  // namespace

struct SceneRenderer::State {
  LitProgram lit[kShadings];
  gl::GlProgram depth, skyProgram;
  GLint depthModel = -1, depthLightViewProjection = -1;
  GLint skyInverse = -1, skyCamera = -1, skySampler = -1;
  GLuint emptyVao = 0;
  gl::ShadowMap shadow;
  gl::GpuTexture white;
  // The last picture of the world, and what it showed.
  gl::SceneTarget picture;
  SceneFingerprint shown;
  bool scissored = false;              // drawing part of the picture
  glm::vec4 scissorNdc{-1, -1, 1, 1};  // that part: x0, y0, x1, y1
  int viewWidth = 0, viewHeight = 0;   // the pixels drawn into: fewer at a lower resolution

  // The world without the ornaments that keep changing on their own (a
  // spinning trophy), colour and depth: a frame in which only they changed
  // copies their part of it into the picture and draws them alone over that.
  gl::SceneTarget backdrop;
  std::vector<int> ornaments;    // the renderables it leaves out, ascending
  bool backdropValid = false;    // all that changed since it was drawn are ornaments
  std::vector<int> lastChanged;  // the renderables the last change of some changed
  // The ornaments' part drawn over the backdrop, by their poses: a spin goes
  // through the same ones turn after turn.
  gl::KeptParts kept;
  std::vector<std::uint32_t> poseKey;  // the ornaments' poses now
  // Which renderables a pass takes: all, all but the ornaments (the backdrop),
  // or the ornaments alone over a copy of it.
  enum class Pick { kAll, kBackdrop, kOrnaments };
  Pick pick = Pick::kAll;
  bool seeThroughInWay = false;  // kOrnaments: a see-through renderable is in view

  // This frame's plan (Prepare), carried out by Draw.
  enum class Plan { kCopy, kPart, kLayer, kWhole, kDirect };
  Plan plan = Plan::kCopy;
  glm::ivec4 planArea{0};     // kPart, kLayer: x0, y0, x1, y1 in pixels
  bool planBackdrop = false;  // kLayer: the backdrop is drawn first
  float planScale = 1;        // kWhole: of the resolution
  int planWidth = 0, planHeight = 0;
  bool pictureReduced = false;  // the last picture was drawn at a lower resolution
  int movingFrames = 0;         // whole pictures drawn anew in a row
  bool coarse = false;          // drawing at a lower resolution: coarser meshes where there are

  std::unordered_map<std::string, std::unique_ptr<gl::GpuMesh>> meshes;
  // Made when first drawn at a lower resolution; null where a mesh has none.
  std::unordered_map<std::string, std::unique_ptr<gl::GpuMesh>> coarseMeshes;
  std::unordered_map<std::string, gl::GpuTexture> textures;
  std::unordered_map<std::string, Material> materials;
  std::unordered_map<int, gl::GpuTexture> skies;
  // Unknown names, each logged once; looked up before anything is built, so
  // a renderable that keeps naming a missing mesh costs no allocation.
  std::unordered_set<std::string> reported[4];
  enum Kind { kMesh, kMaterial, kTexture, kSky };

  // Reused every frame, so that a steady frame allocates nothing.
  std::vector<Camera*> cameras;
  std::vector<Item> opaque, seeThrough, casters;
  Lights lights;
  // What the shadow map holds: redrawn only when the light or a caster moved.
  std::vector<glm::mat4> shadowCasters;
  glm::mat4 shadowLight{0};
  bool shadowValid = false;

  ~State() {
    if (emptyVao != 0) {
      glDeleteVertexArrays(1, &emptyVao);
    }
  }

  void Report(Kind kind, const std::string& name) {
    static constexpr const char* kWhat[] = {"mesh", "material", "texture", "sky"};
    if (reported[kind].find(name) == reported[kind].end()) {
      reported[kind].insert(name);
      Log::Warning(std::string("renderer: no ") + kWhat[kind] + " named \"" + name + "\"");
    }
  }

  const gl::GpuMesh* Coarse(const std::string& name) {
    auto it = coarseMeshes.find(name);
    if (it == coarseMeshes.end()) {
      std::optional<assets::Mesh> mesh = assets::MakeCoarseMesh(name);
      it = coarseMeshes.emplace(name, mesh ? std::make_unique<gl::GpuMesh>(*mesh) : nullptr).first;
    }
    return it->second.get();
  }

  const gl::GpuTexture* Texture(std::string_view name) {
    if (name.empty()) {
      return &white;
    }
    auto it = textures.find(std::string(name));
    if (it == textures.end()) {
      std::optional<assets::Image> image = assets::MakeTexture(name);
      if (!image) {
        Report(kTexture, std::string(name));
        return &white;
      }
      const bool board = name.starts_with("Board/");
      it = textures.emplace(std::string(name), gl::GpuTexture::Picture(*image, !board)).first;
    }
    return &it->second;
  }

  const Material* MaterialFor(const std::string& name) {
    auto it = materials.find(name);
    if (it == materials.end()) {
      const assets::MaterialLook& look = assets::MaterialByName(name);
      if (!name.empty() && look.name.empty()) {
        Report(kMaterial, name);
      }
      it = materials.emplace(name, Material{&look, Texture(look.texture), ShadingOf(look)}).first;
    }
    return &it->second;
  }

  const gl::GpuTexture* Sky(const std::string& name) {
    const std::optional<assets::SkyKind> kind = assets::SkyByName(name);
    if (!kind) {
      if (!name.empty()) {
        Report(kSky, name);
      }
      return nullptr;
    }
    auto it = skies.find(static_cast<int>(*kind));
    if (it == skies.end()) {
      it = skies
               .emplace(static_cast<int>(*kind),
                        gl::GpuTexture::Cube(assets::BakeSkyCube(*kind, kSkySize)))
               .first;
    }
    return &it->second;
  }

  void Gather(Engine& engine, const glm::vec3& eye, const glm::mat4& viewProjection);
  void GatherLights(Engine& engine);
  void DrawCamera(Engine& engine, const Camera& camera, int width, int height, GLint target);
  bool ShadowPass(const glm::vec3& focus, glm::mat4& shadowMatrix, int& dirIndex, int& spotIndex);
  void DrawItems(const std::vector<Item>& items);
  void CollectCameras(Engine& engine);
  void DrawWorld(Engine& engine, int width, int height, GLuint target);
  // Where on screen the renderables that changed since the last picture were
  // and are now, through every camera, in pixels (x0, y0, x1, y1). False when
  // that cannot be bounded: a changed one casts a shadow or reaches behind a
  // camera.
  bool ChangedArea(Engine& engine, int width, int height, glm::ivec4& area);
  // Whether every renderable that changed in this record is an ornament, and
  // an ornament that throws no shadow, before and now.
  bool OnlyOrnamentsChanged(Engine& engine);
  // After a change of part of the picture: draws it as ornaments over the
  // backdrop where that gives what a whole new picture would.
  void PlanLayer(Engine& engine, int samples);
  // Carries out kLayer; false when there is no backdrop to draw over.
  bool DrawLayer(Engine& engine, int width, int height, long& layered, long& restored);
  // Draws only into the planned part from now on.
  void ScissorToPlan(int width, int height);
  // Compiles a variant of the lit program; "" or the driver's complaint.
  std::string BuildVariant(int v);
  // Builds it on first need; false if it cannot be built (logged once).
  bool EnsureVariant(int v);
};

std::string SceneRenderer::State::BuildVariant(int v) {
  const std::string head = std::string("#version 330 core\n") + kShadingDefines[v];
  const std::string vs = head + gl::kLitVertex, fs = head + gl::kLitFragment;
  if (std::string error = lit[v].program.Build(vs.c_str(), fs.c_str(), "lit"); !error.empty()) {
    lit[v].failed = true;
    return error;
  }
  const gl::GlProgram& p = lit[v].program;
  lit[v].u = {p.Uniform("uModel"),
              p.Uniform("uNormalMatrix"),
              p.Uniform("uViewProjection"),
              p.Uniform("uShadowMatrix"),
              p.Uniform("uTexture"),
              p.Uniform("uShadowMap"),
              p.Uniform("uTint"),
              p.Uniform("uCameraPosition"),
              p.Uniform("uAmbient"),
              p.Uniform("uBounce"),
              p.Uniform("uDirectionalCount"),
              p.Uniform("uDirectionalTowards"),
              p.Uniform("uDirectionalColor"),
              p.Uniform("uSpotCount"),
              p.Uniform("uSpotPosition"),
              p.Uniform("uSpotForward"),
              p.Uniform("uSpotColor"),
              p.Uniform("uSpotShape"),
              p.Uniform("uPointCount"),
              p.Uniform("uPointPosition"),
              p.Uniform("uPointColor"),
              p.Uniform("uPointRange"),
              p.Uniform("uShadowDirectional"),
              p.Uniform("uShadowSpot"),
              p.Uniform("uSpecular"),
              p.Uniform("uShininess"),
              p.Uniform("uRim"),
              p.Uniform("uTwoSided"),
              p.Uniform("uFog"),
              p.Uniform("uFogColor"),
              p.Uniform("uFogDensity"),
              p.Uniform("uExposure")};
  p.Use();
  glUniform1i(lit[v].u.texture, kTextureUnit);
  glUniform1i(lit[v].u.shadowMap, kShadowUnit);
  lit[v].built = true;
  return "";
}

bool SceneRenderer::State::EnsureVariant(int v) {
  if (lit[v].built || lit[v].failed) {
    return lit[v].built;
  }
  if (std::string error = BuildVariant(v); !error.empty()) {
    Log::Error("renderer: " + error);
    return false;
  }
  return true;
}

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

std::string SceneRenderer::Init() {
  state_ = std::make_unique<State>();
  State& s = *state_;
  // The variant for the pieces now, so that a driver that cannot build our
  // shaders says so here; the others when something first needs them.
  if (std::string error = s.BuildVariant(kShiny); !error.empty()) {
    state_.reset();
    return error;
  }
  for (auto [program, vs, fs, name] :
       {std::tuple{&s.depth, gl::kDepthVertex, gl::kDepthFragment, "shadow"},
        std::tuple{&s.skyProgram, gl::kSkyVertex, gl::kSkyFragment, "sky"}}) {
    if (std::string error = program->Build(vs, fs, name); !error.empty()) {
      state_.reset();
      return error;
    }
  }
  s.depthModel = s.depth.Uniform("uModel");
  s.depthLightViewProjection = s.depth.Uniform("uLightViewProjection");
  s.skyInverse = s.skyProgram.Uniform("uInverseViewProjection");
  s.skyCamera = s.skyProgram.Uniform("uCameraPosition");
  s.skySampler = s.skyProgram.Uniform("uSky");
  s.skyProgram.Use();
  glUniform1i(s.skySampler, kSkyUnit);
  glUseProgram(0);

  if (std::string error = s.shadow.Create(kShadowSize); !error.empty()) {
    state_.reset();
    return error;
  }
  if (std::string error = s.picture.Init(); !error.empty()) {
    state_.reset();
    return error;
  }
  glGenVertexArrays(1, &s.emptyVao);
  s.white = gl::GpuTexture::White();
  for (std::string_view name : assets::MeshNames()) {
    s.meshes.emplace(std::string(name), std::make_unique<gl::GpuMesh>(*assets::MakeMesh(name)));
  }
  for (std::string_view name : assets::TextureNames()) {
    if (!name.starts_with("Board/")) {
      s.Texture(name);  // the boards wait until one is first seen: only one is ever shown
    }
  }
  s.cameras.reserve(8);
  s.opaque.reserve(256);
  s.seeThrough.reserve(64);
  s.casters.reserve(256);
  s.shadowCasters.reserve(256);
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
    state_.reset();
    return "OpenGL error " + std::to_string(error) + " while uploading the scene's assets";
  }
  return "";
}

void SceneRenderer::State::Gather(Engine& engine, const glm::vec3& eye,
                                  const glm::mat4& viewProjection) {
  opaque.clear();
  seeThrough.clear();
  casters.clear();
  // The view's six planes, from the rows of its matrix; what lies wholly
  // outside one is not drawn (it may still cast a shadow into view).
  glm::vec4 planes[6];
  const glm::mat4 t = glm::transpose(viewProjection);
  for (int i = 0; i < 3; ++i) {
    planes[2 * i] = t[3] + t[i];
    planes[2 * i + 1] = t[3] - t[i];
  }
  if (scissored) {
    // Only what reaches into the part drawn again costs its vertices.
    planes[0] = t[0] - scissorNdc.x * t[3];
    planes[1] = scissorNdc.z * t[3] - t[0];
    planes[2] = t[1] - scissorNdc.y * t[3];
    planes[3] = scissorNdc.w * t[3] - t[1];
  }
  seeThroughInWay = false;
  int index = -1;
  for (Renderable* r : engine.renderables()) {
    ++index;
    if (!r->visible || !r->isActiveAndEnabled() || r->gameObject().destroyPending()) {
      continue;
    }
    auto mesh = meshes.find(r->mesh);
    if (mesh == meshes.end()) {
      Report(kMesh, r->mesh);
      continue;
    }
    const Material* material = MaterialFor(r->material);
    const gl::GpuMesh& m = *mesh->second;
    const glm::mat4 model = r->transform().localToWorldMatrix();
    const float scale =
        std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                  glm::length(glm::vec3(model[2]))});
    const float reach =
        glm::distance(eye, glm::vec3(model * glm::vec4(m.centre(), 1))) + m.radius() * scale;
    const glm::vec3 centre(model * glm::vec4(m.centre(), 1));
    const float radius = m.radius() * scale;
    // A spot light's loop costs every pixel of what it is run for: skip it
    // for what lies beyond every spot's range (the far walls and floor).
    int spots = 0;
    for (int i = 0; i < lights.spotCount; ++i) {
      if (glm::distance(centre, lights.spotPosition[i]) - radius < lights.spotShape[i].x) {
        spots = lights.spotCount;
      }
    }
    Item item{&m, material, model, r->color, reach, spots};
    const bool seeThroughItem = material->look->marker || r->color.a < 1;
    if (material->look->castsShadow && !seeThroughItem) {
      casters.push_back(item);
    }
    bool inView = true;
    for (const glm::vec4& p : planes) {
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius * glm::length(glm::vec3(p))) {
        inView = false;
        break;
      }
    }
    if (inView && pick != Pick::kAll &&
        std::binary_search(ornaments.begin(), ornaments.end(), index) !=
            (pick == Pick::kOrnaments)) {
      // Not this pass's; what is seen through must be drawn over the ornaments.
      seeThroughInWay = seeThroughInWay || (pick == Pick::kOrnaments && seeThroughItem);
      inView = false;
    }
    if (inView) {
      // Its shadow is the fine mesh's still: the map outlasts the motion.
      if (const gl::GpuMesh* c = coarse ? Coarse(r->mesh) : nullptr) {
        item.mesh = c;
      }
      (seeThroughItem ? seeThrough : opaque).push_back(item);
    }
  }
  // Near things first, so that the depth test spares the pixels they hide;
  // the room that encloses everything comes last.
  std::sort(opaque.begin(), opaque.end(),
            [](const Item& a, const Item& b) { return a.reach < b.reach; });
}

void SceneRenderer::State::GatherLights(Engine& engine) {
  lights = Lights{};
  for (Light* light : engine.lights()) {
    if (!light->isActiveAndEnabled() || light->intensity <= 0) {
      continue;
    }
    const Transform& t = light->transform();
    const glm::vec3 colour = Linear(light->color) * light->intensity;
    switch (light->type) {
      case LightType::Directional:
        if (lights.dirCount < kMaxDirectional) {
          lights.dirTowards[lights.dirCount] = -glm::normalize(t.forward());
          lights.dirColor[lights.dirCount++] = colour;
          lights.bounce += colour * light->bounceIntensity * 0.08f;
        }
        break;
      case LightType::Spot:
        if (lights.spotCount < kMaxSpots) {
          const float outer = glm::radians(std::clamp(light->spotAngle, 1.0f, 179.0f) / 2);
          const int i = lights.spotCount++;
          lights.spotPosition[i] = t.position();
          lights.spotForward[i] = glm::normalize(t.forward());
          lights.spotColor[i] = colour;
          lights.spotShape[i] = {light->range, std::cos(outer), std::cos(outer * 0.7f)};
          lights.spotAngle[i] = light->spotAngle;
          // Light pooled on the table spills a little into the room.
          lights.bounce += colour * light->bounceIntensity * 0.02f *
                           Falloff(std::abs(t.position().y), light->range);
        }
        break;
      case LightType::Point:
        if (lights.pointCount < kMaxPoints) {
          lights.pointPosition[lights.pointCount] = t.position();
          lights.pointColor[lights.pointCount] = colour;
          lights.pointRange[lights.pointCount++] = light->range;
        }
        break;
    }
  }
}

void SceneRenderer::State::DrawItems(const std::vector<Item>& items) {
  const Material* bound = nullptr;
  const LitUniforms* u = nullptr;
  int program = -1;
  for (const Item& item : items) {
    if (!lit[item.material->shading].built) {
      continue;
    }
    if (item.material->shading != program) {
      program = item.material->shading;
      lit[program].program.Use();
      u = &lit[program].u;
      bound = nullptr;
    }
    if (item.material != bound) {
      bound = item.material;
      const assets::MaterialLook& look = *bound->look;
      bound->texture->Bind(kTextureUnit);
      glUniform1f(u->specular, look.specular);
      glUniform1f(u->shininess, look.shininess);
      glUniform1f(u->rim, look.rim);
      glUniform1i(u->twoSided, look.twoSided ? 1 : 0);
      if (look.twoSided) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
      }
    }
    glUniformMatrix4fv(u->model, 1, GL_FALSE, glm::value_ptr(item.model));
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix3fv(u->normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    const glm::vec3 tint = Linear(item.tint);
    glUniform4f(u->tint, tint.r, tint.g, tint.b, item.tint.a);
    glUniform1i(u->spotCount, item.spots);
    item.mesh->Draw();
  }
}

bool SceneRenderer::State::ShadowPass(const glm::vec3& focus, glm::mat4& shadowMatrix,
                                      int& dirIndex, int& spotIndex) {
  // The light that is brightest where the camera looks casts the shadows.
  float best = 0;
  dirIndex = spotIndex = -1;
  for (int i = 0; i < lights.dirCount; ++i) {
    if (const float l = Luminance(lights.dirColor[i]); l > best) {
      best = l;
      dirIndex = i;
    }
  }
  for (int i = 0; i < lights.spotCount; ++i) {
    const glm::vec3 d = focus - lights.spotPosition[i];
    const float along = glm::dot(glm::normalize(d), lights.spotForward[i]);
    const float l =
        along > lights.spotShape[i].y
            ? Luminance(lights.spotColor[i]) * Falloff(glm::length(d), lights.spotShape[i].x)
            : 0;
    if (l > best) {
      best = l;
      spotIndex = i;
      dirIndex = -1;
    }
  }
  glm::mat4 view, projection;
  if (spotIndex >= 0) {
    const glm::vec3 from = lights.spotPosition[spotIndex];
    const glm::vec3 forward = lights.spotForward[spotIndex];
    const glm::vec3 up = std::abs(forward.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    view = glm::lookAt(from, from + forward, up);
    projection = glm::perspective(glm::radians(std::min(lights.spotAngle[spotIndex] + 4, 170.0f)),
                                  1.0f, 0.5f, std::max(lights.spotShape[spotIndex].x, 1.0f));
  } else if (dirIndex >= 0) {
    const glm::vec3 towards = lights.dirTowards[dirIndex];
    const glm::vec3 up = std::abs(towards.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Snapped to a grid, so that turning the view neither redraws the map
    // every frame nor makes its edges crawl.
    const glm::vec3 centre = glm::round(focus * 0.5f) * 2.0f;
    view = glm::lookAt(centre + towards * 40.0f, centre, up);
    constexpr float kReach = 11;  // the table and the captured pieces round it
    projection = glm::ortho(-kReach, kReach, -kReach, kReach, 1.0f, 90.0f);
  } else {
    return false;
  }
  const glm::mat4 lightViewProjection = projection * view;
  const glm::mat4 bias{{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1}};
  shadowMatrix = bias * lightViewProjection;

  // Most frames nothing moves: the map from the last one still holds.
  bool same = shadowValid && shadowLight == lightViewProjection;
  std::size_t k = 0;
  for (const Item& item : casters) {
    same = same && k < shadowCasters.size() && shadowCasters[k] == item.model;
    ++k;
  }
  if (same && k == shadowCasters.size()) {
    return true;
  }
  shadowValid = true;
  shadowLight = lightViewProjection;
  shadowCasters.clear();
  for (const Item& item : casters) {
    shadowCasters.push_back(item.model);
  }

  if (scissored) {
    glDisable(GL_SCISSOR_TEST);  // the map is always drawn whole
  }
  shadow.BeginPass();
  depth.Use();
  glUniformMatrix4fv(depthLightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CCW);   // the light's view is not mirrored
  glCullFace(GL_FRONT);  // back faces cast: no acne on lit surfaces
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  for (const Item& item : casters) {
    glUniformMatrix4fv(depthModel, 1, GL_FALSE, glm::value_ptr(item.model));
    item.mesh->Draw();
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  if (scissored) {
    glEnable(GL_SCISSOR_TEST);
  }
  return true;
}

void SceneRenderer::State::DrawCamera(Engine& engine, const Camera& camera, int width, int height,
                                      GLint target) {
  const Transform& t = camera.transform();
  const glm::vec3 eye = t.position();
  const glm::vec3 forward = t.forward();
  const glm::mat4 view = ViewMatrix(eye, t.rotation());
  const glm::mat4 projection =
      ProjectionMatrix(camera.fieldOfView, static_cast<float>(width) / static_cast<float>(height),
                       camera.nearClipPlane, camera.farClipPlane);
  const glm::mat4 viewProjection = projection * view;
  // Where the camera looks: its view's hit on the board's plane, or a point ahead.
  const float ahead = forward.y < -0.05f ? std::min(-eye.y / forward.y, 60.0f) : 15.0f;
  const glm::vec3 focus = eye + forward * ahead;

  glm::mat4 shadowMatrix(0);
  int dirIndex = -1, spotIndex = -1;
  const bool shadows = ShadowPass(focus, shadowMatrix, dirIndex, spotIndex);

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, viewWidth, viewHeight);
  const RenderSettings& settings = engine.renderSettings();
  const gl::GpuTexture* sky = nullptr;
  if (camera.clearFlags == CameraClearFlags::Skybox) {
    sky = Sky(settings.skybox.empty() ? camera.skybox : settings.skybox);
  }
  glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1);
  glDepthMask(GL_TRUE);
  if (pick == Pick::kOrnaments) {
    sky = nullptr;  // the backdrop's copy holds it and the rest of the world
  } else {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the view matrix mirrors Z: outward faces arrive clockwise

  // What every variant shares this frame.
  for (const Item& item : opaque) {
    EnsureVariant(item.material->shading);
  }
  for (const Item& item : seeThrough) {
    EnsureVariant(item.material->shading);
  }
  for (const LitProgram& variant : lit) {
    if (!variant.built) {
      continue;
    }
    const LitUniforms& u = variant.u;
    variant.program.Use();
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform3fv(u.camera, 1, glm::value_ptr(eye));
    glUniform3fv(u.ambient, 1, glm::value_ptr(Linear(settings.ambientLight)));
    glUniform3fv(u.bounce, 1, glm::value_ptr(lights.bounce));
    glUniform1i(u.dirCount, lights.dirCount);
    glUniform3fv(u.dirTowards, lights.dirCount, glm::value_ptr(lights.dirTowards[0]));
    glUniform3fv(u.dirColor, lights.dirCount, glm::value_ptr(lights.dirColor[0]));
    glUniform1i(u.spotCount, lights.spotCount);
    glUniform3fv(u.spotPosition, lights.spotCount, glm::value_ptr(lights.spotPosition[0]));
    glUniform3fv(u.spotForward, lights.spotCount, glm::value_ptr(lights.spotForward[0]));
    glUniform3fv(u.spotColor, lights.spotCount, glm::value_ptr(lights.spotColor[0]));
    glUniform3fv(u.spotShape, lights.spotCount, glm::value_ptr(lights.spotShape[0]));
    glUniform1i(u.pointCount, lights.pointCount);
    glUniform3fv(u.pointPosition, lights.pointCount, glm::value_ptr(lights.pointPosition[0]));
    glUniform3fv(u.pointColor, lights.pointCount, glm::value_ptr(lights.pointColor[0]));
    glUniform1fv(u.pointRange, lights.pointCount, lights.pointRange);
    glUniform1i(u.shadowDirectional, shadows ? dirIndex : -1);
    glUniform1i(u.shadowSpot, shadows ? spotIndex : -1);
    glUniform1i(u.fog, settings.fog ? 1 : 0);
    glUniform3fv(u.fogColor, 1, glm::value_ptr(Linear(settings.fogColor)));
    glUniform1f(u.fogDensity, settings.fogDensity);
    glUniform1f(u.exposure, 1.1f);
  }
  shadow.Bind(kShadowUnit);
  DrawItems(opaque);

  if (sky != nullptr) {
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    skyProgram.Use();
    const glm::mat4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(skyInverse, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(skyCamera, 1, glm::value_ptr(eye));
    sky->Bind(kSkyUnit);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
  }

  if (!seeThrough.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(seeThrough);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

void SceneRenderer::State::CollectCameras(Engine& engine) {
  cameras.clear();
  for (Camera* c : engine.cameras()) {
    if (c->isActiveAndEnabled() && !c->gameObject().destroyPending()) {
      cameras.push_back(c);
    }
  }
  // Ascending depth, ties in creation order. An insertion sort: stable_sort
  // would take a buffer from the heap every frame.
  for (std::size_t i = 1; i < cameras.size(); ++i) {
    for (std::size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j) {
      std::swap(cameras[j], cameras[j - 1]);
    }
  }
}

bool SceneRenderer::State::ChangedArea(Engine& engine, int width, int height, glm::ivec4& area) {
  CollectCameras(engine);
  glm::vec2 lo(static_cast<float>(width), static_cast<float>(height)), hi(0, 0);
  const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
  for (const int i : shown.changed()) {
    const Renderable& r = *engine.renderables()[static_cast<std::size_t>(i)];
    const auto mesh = meshes.find(r.mesh);
    if (mesh == meshes.end()) {
      continue;  // drawn neither then nor now
    }
    const assets::MaterialLook& look = *MaterialFor(r.material)->look;
    for (const SceneFingerprint::Entry* e : {&shown.before(i), &shown.now(i)}) {
      if (!e->live) {
        continue;
      }
      if (CastsShadow(look, *e)) {
        return false;  // its shadow may fall anywhere
      }
      const glm::mat4& model = e->model;
      const float radius = mesh->second->radius() * std::max({glm::length(glm::vec3(model[0])),
                                                              glm::length(glm::vec3(model[1])),
                                                              glm::length(glm::vec3(model[2]))});
      const glm::vec3 centre(model * glm::vec4(mesh->second->centre(), 1));
      for (const Camera* camera : cameras) {
        const Transform& t = camera->transform();
        const glm::mat4 viewProjection =
            ProjectionMatrix(camera->fieldOfView, size.x / size.y, camera->nearClipPlane,
                             camera->farClipPlane) *
            ViewMatrix(t.position(), t.rotation());
        for (int corner = 0; corner < 8; ++corner) {
          const glm::vec3 offset((corner & 1) ? radius : -radius, (corner & 2) ? radius : -radius,
                                 (corner & 4) ? radius : -radius);
          const glm::vec4 clip = viewProjection * glm::vec4(centre + offset, 1);
          if (clip.w < 1e-3f) {
            return false;
          }
          const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * size;
          lo = glm::min(lo, pixel);
          hi = glm::max(hi, pixel);
        }
      }
    }
  }
  // A pixel's worth of margin for rasterisation rules and multisampling.
  area = glm::ivec4(glm::clamp(glm::floor(lo) - 2.0f, glm::vec2(0), size),
                    glm::clamp(glm::ceil(hi) + 2.0f, glm::vec2(0), size));
  return true;
}

bool SceneRenderer::State::OnlyOrnamentsChanged(Engine& engine) {
  for (const int i : shown.changed()) {
    if (!std::binary_search(ornaments.begin(), ornaments.end(), i)) {
      return false;
    }
    const assets::MaterialLook& look =
        *MaterialFor(engine.renderables()[static_cast<std::size_t>(i)]->material)->look;
    if (CastsShadow(look, shown.before(i)) || CastsShadow(look, shown.now(i))) {
      return false;
    }
  }
  return true;
}

void SceneRenderer::State::PlanLayer(Engine& engine, int samples) {
  planBackdrop = !backdropValid;
  if (planBackdrop) {
    // Worth a backdrop only for what keeps changing alone, through a single
    // camera, single-sampled (a GPU has the time to draw the part whole).
    if (shown.changed() != lastChanged || cameras.size() != 1 || samples != 0) {
      return;
    }
    ornaments = shown.changed();
    if (!OnlyOrnamentsChanged(engine)) {
      ornaments.clear();
      return;
    }
  }
  plan = Plan::kLayer;
}

void SceneRenderer::State::ScissorToPlan(int width, int height) {
  const glm::ivec4& a = planArea;
  glEnable(GL_SCISSOR_TEST);
  glScissor(a.x, a.y, a.z - a.x, a.w - a.y);
  scissorNdc = glm::vec4(a) / glm::vec4(width, height, width, height) * 2.0f - 1.0f;
  scissored = true;
}

bool SceneRenderer::State::DrawLayer(Engine& engine, int width, int height, long& layered,
                                     long& restored) {
  if (planBackdrop) {
    backdrop.Fit(width, height, 0);
    if (!backdrop.usable()) {
      return false;
    }
    kept.Clear();
    pick = Pick::kBackdrop;
    DrawWorld(engine, width, height, backdrop.drawFramebuffer());
    backdropValid = true;
  }
  poseKey.clear();
  for (const int i : ornaments) {
    const SceneFingerprint::Entry& e = shown.now(i);
    poseKey.push_back(e.live ? 1u : 0u);
    for (int column = 0; column < 4; ++column) {
      for (int row = 0; row < 4; ++row) {
        poseKey.push_back(std::bit_cast<std::uint32_t>(e.model[column][row]));
      }
    }
    for (const float channel : {e.color.r, e.color.g, e.color.b, e.color.a}) {
      poseKey.push_back(std::bit_cast<std::uint32_t>(channel));
    }
  }
  const glm::ivec4& a = planArea;
  const GLuint into = picture.drawFramebuffer();
  if (kept.Restore(poseKey, a.x, a.y, a.z, a.w, into)) {
    ++restored;
    pick = Pick::kAll;
    return true;
  }
  picture.CopyPart(backdrop, a.x, a.y, a.z, a.w);
  ScissorToPlan(width, height);
  pick = Pick::kOrnaments;
  DrawWorld(engine, width, height, into);
  glDisable(GL_SCISSOR_TEST);
  scissored = false;
  if (pick == Pick::kOrnaments) {
    ++layered;
  }
  pick = Pick::kAll;
  kept.Keep(poseKey, a.x, a.y, a.z, a.w, into);
  return true;
}

void SceneRenderer::State::DrawWorld(Engine& engine, int width, int height, GLuint target) {
  CollectCameras(engine);
  if (!cameras.empty()) {
    GatherLights(engine);
  }
  for (const Camera* camera : cameras) {
    const Transform& t = camera->transform();
    const glm::mat4 viewProjection =
        ProjectionMatrix(camera->fieldOfView,
                         static_cast<float>(width) / static_cast<float>(height),
                         camera->nearClipPlane, camera->farClipPlane) *
        ViewMatrix(t.position(), t.rotation());
    Gather(engine, t.position(), viewProjection);
    if (seeThroughInWay) {
      // It would be blended under them: the part is drawn whole after all.
      pick = Pick::kAll;
      Gather(engine, t.position(), viewProjection);
    }
    DrawCamera(engine, *camera, width, height, static_cast<GLint>(target));
  }
  if (cameras.empty()) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, viewWidth, viewHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
}

bool SceneRenderer::Prepare(Engine& engine, int widthPx, int heightPx) {
  if (!state_ || widthPx <= 0 || heightPx <= 0) {
    return false;
  }
  State& s = *state_;
  using Plan = State::Plan;
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  s.planWidth = widthPx;
  s.planHeight = heightPx;
  // A full-screen pass of the lit shader is most of a frame on a software
  // rasteriser, and most frames nothing that shows has moved: the last
  // picture is copied then.
  const bool made = s.picture.Fit(widthPx, heightPx, samples);
  const SceneFingerprint::Change change = s.shown.Update(engine, widthPx, heightPx);
  if (made || change == SceneFingerprint::Change::kAll ||
      (change == SceneFingerprint::Change::kRenderables && !s.OnlyOrnamentsChanged(engine))) {
    s.backdropValid = false;
    s.kept.Clear();
  }
  if (!s.picture.usable()) {
    s.plan = Plan::kDirect;
    return true;
  }
  // What changed in only part of the picture (a spinning ornament) is drawn
  // again there alone: everything in the world, clipped to it, gives there
  // exactly what a whole new picture would. That needs a picture of full
  // resolution to draw into.
  s.planArea = glm::ivec4(0, 0, widthPx, heightPx);
  const bool whole = made || change == SceneFingerprint::Change::kAll ||
                     (change == SceneFingerprint::Change::kRenderables &&
                      (s.pictureReduced || !s.ChangedArea(engine, widthPx, heightPx, s.planArea) ||
                       2L * (s.planArea.z - s.planArea.x) * (s.planArea.w - s.planArea.y) >
                           static_cast<long>(widthPx) * heightPx));
  if (whole) {
    // One change is drawn in full; a second in a row means the picture is
    // moving, and a frame that is gone in a sixtieth of a second shows little
    // of its finer resolution: 0.34 of it, in each direction, costs a
    // software rasteriser about a ninth of the full frame's pixels, and the
    // pieces are drawn coarser, their fine triangles being smaller than those
    // pixels.
    s.plan = Plan::kWhole;
    s.planScale = reducedWhileMoving_ && s.movingFrames > 0 ? 0.34f : 1.0f;
    s.movingFrames = made ? 0 : s.movingFrames + 1;
  } else if (change == SceneFingerprint::Change::kNone && s.pictureReduced) {
    s.plan = Plan::kWhole;  // the first still frame: all of it, sharp again
    s.planScale = 1;
    s.movingFrames = 0;
  } else {
    s.movingFrames = 0;
    const bool some = change != SceneFingerprint::Change::kNone && s.planArea.z > s.planArea.x &&
                      s.planArea.w > s.planArea.y;
    s.plan = some ? Plan::kPart : Plan::kCopy;
    if (some) {
      s.PlanLayer(engine, samples);
    }
  }
  if (change == SceneFingerprint::Change::kRenderables) {
    s.lastChanged = s.shown.changed();
  }
  return s.plan != Plan::kCopy;
}

std::optional<PixelRect> SceneRenderer::part() const {
  if (!state_ || (state_->plan != State::Plan::kPart && state_->plan != State::Plan::kLayer)) {
    return std::nullopt;
  }
  const glm::ivec4& a = state_->planArea;
  return PixelRect{a.x, a.y, a.z, a.w};
}

void SceneRenderer::Draw(Engine& engine, const PixelRect* within) {
  if (!state_ || state_->planWidth <= 0 || state_->planHeight <= 0) {
    return;
  }
  State& s = *state_;
  using Plan = State::Plan;
  const int widthPx = s.planWidth, heightPx = s.planHeight;
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  s.viewWidth = widthPx;
  s.viewHeight = heightPx;
  if (s.plan == Plan::kDirect) {
    s.DrawWorld(engine, widthPx, heightPx, static_cast<GLuint>(target));
    ++redraws_;
  } else if (s.plan != Plan::kCopy) {
    if (s.plan == Plan::kLayer &&
        s.DrawLayer(engine, widthPx, heightPx, layeredRedraws_, restoredRedraws_)) {
      ++partialRedraws_;
    } else {
      if (s.plan != Plan::kWhole) {
        s.ScissorToPlan(widthPx, heightPx);
        ++partialRedraws_;
      } else if (s.planScale < 1) {
        s.viewWidth = std::max(1, static_cast<int>(std::lround(widthPx * s.planScale)));
        s.viewHeight = std::max(1, static_cast<int>(std::lround(heightPx * s.planScale)));
        s.coarse = true;
        ++reducedRedraws_;
      }
      s.DrawWorld(engine, widthPx, heightPx, s.picture.drawFramebuffer());
      s.coarse = false;
      glDisable(GL_SCISSOR_TEST);
      s.scissored = false;
    }
    if (s.plan == Plan::kWhole) {
      s.picture.Resolve(s.viewWidth, s.viewHeight);
      s.pictureReduced = s.planScale < 1;
    } else {
      s.picture.Resolve(widthPx, heightPx);
    }
    ++redraws_;
    s.plan = Plan::kCopy;
  }
  if (s.plan != Plan::kDirect) {
    if (within) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(within->x0, within->y0, within->width(), within->height());
    }
    s.picture.Present(static_cast<GLuint>(target));
    glDisable(GL_SCISSOR_TEST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, widthPx, heightPx);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
