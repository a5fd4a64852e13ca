#include "engine/backend/sdl_gl/SceneFingerprint.h"

#include <bit>
#include <functional>
#include <string_view>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Renderable.h"
#include "engine/Transform.h"

namespace engine {

namespace {

template <typename C>
bool Live(const C& component) {
  return component.isActiveAndEnabled() && !component.gameObject().destroyPending();
}

}  // namespace

void SceneFingerprint::Add(float value) {
  Add(std::bit_cast<std::uint32_t>(value));
}

void SceneFingerprint::Add(const Color& color) {
  Add(color.r);
  Add(color.g);
  Add(color.b);
  Add(color.a);
}

void SceneFingerprint::Add(const glm::mat4& matrix) {
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      Add(matrix[column][row]);
    }
  }
}

void SceneFingerprint::Add(const std::string& text) {
  // Names are long and rarely change: their hash stands for them, with the
  // length as a second check.
  const std::uint64_t h = std::hash<std::string_view>{}(text);
  Add(static_cast<std::uint32_t>(h));
  Add(static_cast<std::uint32_t>(h >> 32));
  Add(static_cast<std::uint32_t>(text.size()));
}

SceneFingerprint::Change SceneFingerprint::Update(Engine& engine, int widthPx, int heightPx) {
  now_.clear();
  next_.clear();
  Add(static_cast<std::uint32_t>(widthPx));
  Add(static_cast<std::uint32_t>(heightPx));
  // Each list is written with its length, and each entry with whether it
  // shows, which fixes how many words follow: no two worlds read the same.
  Add(static_cast<std::uint32_t>(engine.cameras().size()));
  for (const Camera* camera : engine.cameras()) {
    const bool live = Live(*camera);
    Add(live ? 1u : 0u);
    if (live) {
      Add(camera->transform().localToWorldMatrix());
      Add(camera->fieldOfView);
      Add(camera->nearClipPlane);
      Add(camera->farClipPlane);
      Add(static_cast<std::uint32_t>(camera->clearFlags));
      Add(camera->clearColor);
      Add(camera->depth);
      Add(camera->skybox);
    }
  }
  const std::hash<std::string_view> hash;
  for (const Renderable* r : engine.renderables()) {
    Entry& e = next_.emplace_back();
    e.live = r->visible && Live(*r);
    e.mesh = hash(r->mesh);
    e.material = hash(r->material);
    if (e.live) {
      e.model = r->transform().localToWorldMatrix();
      e.color = r->color;
    }
  }
  Add(static_cast<std::uint32_t>(engine.lights().size()));
  for (const Light* light : engine.lights()) {
    // As the renderer takes them: a light going away still shines this frame.
    const bool live = light->isActiveAndEnabled();
    Add(live ? 1u : 0u);
    if (live) {
      Add(light->transform().localToWorldMatrix());
      Add(static_cast<std::uint32_t>(light->type));
      Add(light->intensity);
      Add(light->bounceIntensity);
      Add(light->color);
      Add(light->range);
      Add(light->spotAngle);
    }
  }
  const RenderSettings& settings = engine.renderSettings();
  Add(settings.fog ? 1u : 0u);
  Add(settings.fogColor);
  Add(settings.fogDensity);
  Add(settings.skybox);
  Add(settings.ambientLight);

  Change change = Change::kNone;
  changed_.clear();
  if (!known_ || now_ != last_ || next_.size() != entries_.size()) {
    change = Change::kAll;
  } else {
    for (std::size_t i = 0; i < next_.size() && change != Change::kAll; ++i) {
      const Entry& a = entries_[i];
      const Entry& b = next_[i];
      if (a == b) {
        continue;
      }
      if (a.mesh != b.mesh || a.material != b.material) {
        change = Change::kAll;
      } else {
        change = Change::kRenderables;
        changed_.push_back(static_cast<int>(i));
      }
    }
  }
  known_ = true;
  now_.swap(last_);
  next_.swap(entries_);  // next_ keeps the record replaced, for before()
  return change;
}

}  // namespace engine
