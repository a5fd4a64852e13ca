#include "engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/Renderable.h"
#include "engine/Settings.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

class Engine::BuildScope {
 public:
  explicit BuildScope(Engine& e) : e_(e) { ++e_.buildDepth_; }
  ~BuildScope() {
    if (--e_.buildDepth_ == 0) {
      e_.AwakePending();
    }
  }

 private:
  Engine& e_;
};

Engine::Engine() : previous_(g_current) {
  g_current = this;
}

Engine::~Engine() {
  // Tear the world down as a scene unload would, so OnDestroy hooks still run.
  for (GameObject* root : Roots()) {
    if (!root->destroyPending()) {
      MarkDestroyed(*root);
    }
  }
  FlushDestroyed();
  g_current = previous_;
}

Engine& Engine::Current() {
  assert(g_current && "no engine is running");
  return *g_current;
}

Engine* Engine::CurrentOrNull() {
  return g_current;
}

Engine* Engine::MakeCurrent(Engine* engine) {
  return std::exchange(g_current, engine);
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& object = *objects_.back();
  if (parent) {
    object.transform().SetParent(parent, false);
    if (parent->gameObject()->destroyPending()) {
      MarkDestroyed(object);  // children go with their parent
    }
  }
  return object;
}

GameObject& Engine::Instantiate(const Prefab& prefab, Transform* parent) {
  BuildScope scope(*this);
  GameObject& object = CreateObject(prefab.name, parent);
  if (prefab.build) {
    prefab.build(object);
  }
  return object;
}

GameObject& Engine::Instantiate(const Prefab& prefab, const Vector3& position, Transform* parent) {
  BuildScope scope(*this);
  GameObject& object = Instantiate(prefab, parent);
  object.transform().position(position);
  return object;
}

GameObject& Engine::Instantiate(const Prefab& prefab, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
  BuildScope scope(*this);
  GameObject& object = Instantiate(prefab, position, parent);
  object.transform().rotation(rotation);
  return object;
}

namespace {

template <class T>
void TrackAs(Component& component, std::vector<T*>& list) {
  if (auto* t = dynamic_cast<T*>(&component)) {
    list.push_back(t);
  }
}

template <class T>
void UntrackAs(Component* component, std::vector<T*>& list) {
  if (auto* t = dynamic_cast<T*>(component)) {
    std::erase(list, t);
  }
}

}  // namespace

void Engine::Track(Component& component) {
  TrackAs(component, behaviours_);
  TrackAs(component, cameras_);
  TrackAs(component, renderables_);
  TrackAs(component, lights_);
  TrackAs(component, canvases_);
  TrackAs(component, colliders_);
}

void Engine::Untrack(Component* component) {
  // Behaviours are nulled, not erased: a frame may be walking the list.
  if (auto* b = dynamic_cast<Behaviour*>(component)) {
    std::ranges::replace(behaviours_, b, nullptr);
    std::ranges::replace(frameBehaviours_, b, nullptr);
  }
  UntrackAs(component, cameras_);
  UntrackAs(component, renderables_);
  UntrackAs(component, lights_);
  UntrackAs(component, canvases_);
  UntrackAs(component, colliders_);
}

void Engine::OnAttached(Component& component) {
  Track(component);
  pendingAwake_.push_back(&component);
  if (buildDepth_ == 0) {
    AwakePending();
  }
}

void Engine::AwakePending() {
  if (buildDepth_ > 0) {
    return;
  }
  // Awake may create objects or activate others; take the list as it grows.
  for (std::size_t i = 0; i < pendingAwake_.size(); ++i) {
    Component* c = pendingAwake_[i];
    if (c && !c->awake_ && !c->owner_->destroyPending() && c->owner_->activeInHierarchy()) {
      pendingAwake_[i] = nullptr;
      Awake(*c);
    }
  }
  std::erase(pendingAwake_, nullptr);
}

void Engine::Awake(Component& component) {
  component.awake_ = true;
  component.RunAwake();
  component.RefreshLive();
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyPending()) {
    return;
  }
  MarkDestroyed(object);
}

void Engine::MarkDestroyed(GameObject& object) {
  object.destroyPending_ = true;
  object.RefreshLiveState();
  // From now on the object gets no more frames, routines or delayed calls.
  for (auto& c : object.components()) {
    scheduler_.StopAll(c.get());
    scheduler_.CancelInvokes(c.get());
  }
  destroyQueue_.push_back(&object);
  MarkChildren(object);
}

void Engine::MarkChildren(GameObject& object) {
  // A hook may reparent while we walk: walk a copy.
  const std::vector<Transform*> children = object.transform().children();
  for (Transform* child : children) {
    if (!child->gameObject()->destroyPending()) {
      MarkDestroyed(*child->gameObject());
    }
  }
}

std::vector<GameObject*> Engine::Roots() const {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_) {
    if (!o->transform().parent()) {
      roots.push_back(o.get());
    }
  }
  return roots;
}

void Engine::Destroy(Component& component) {
  // Once queued, always queued: a second request (even from an OnDestroy) is a no-op.
  if (!component.destroyQueued_) {
    component.destroyQueued_ = true;
    componentDestroyQueue_.push_back(&component);
  }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  Transform* root = &object.transform();
  while (root->parent()) {
    root = root->parent();
  }
  root->gameObject()->survivesLoads_ = true;
}

GameObject* Engine::Find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (o->name == name && !o->destroyPending() && o->activeInHierarchy()) {
      return o.get();
    }
  }
  return nullptr;
}

std::vector<GameObject*> Engine::FindAll(std::string_view name) const {
  std::vector<GameObject*> found;
  for (const auto& o : objects_) {
    if (o->name == name && !o->destroyPending() && o->activeInHierarchy()) {
      found.push_back(o.get());
    }
  }
  return found;
}

bool Engine::settling() const {
  if (pendingLoad_) {
    return true;
  }
  return std::ranges::any_of(behaviours_, [](const Behaviour* b) {
    return b && !b->started_ && b->awake_ && b->isActiveAndEnabled() &&
           !b->gameObject().destroyPending();
  });
}

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
  scenes_.push_back({buildIndex, std::move(name), std::move(build)});
}

bool Engine::LoadScene(std::string_view name) {
  for (std::size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i].name == name) {
      pendingLoad_ = i;
      return true;
    }
  }
  Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: it is not registered");
  return false;
}

bool Engine::LoadScene(int buildIndex) {
  for (std::size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i].index == buildIndex) {
      pendingLoad_ = i;
      return true;
    }
  }
  Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
  return false;
}

std::vector<Behaviour*> Engine::LiveBehaviours() const {
  std::vector<Behaviour*> out;
  CollectLiveBehaviours(out);
  return out;
}

void Engine::CollectLiveBehaviours(std::vector<Behaviour*>& out) const {
  out.clear();
  for (Behaviour* b : behaviours_) {
    if (b && b->awake_ && b->isActiveAndEnabled() && !b->gameObject().destroyPending()) {
      out.push_back(b);
    }
  }
}

void Engine::RunStarts() {
  // A Start may add behaviours; those start in the same pass.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && !b->started_ && b->awake_ && b->isActiveAndEnabled() &&
        !b->gameObject().destroyPending()) {
      b->started_ = true;
      b->Start();
    }
  }
}

void Engine::Tick(double dt) {
  assert(!ticking_ && "a frame never runs inside another");
  ticking_ = true;
  deltaTime_ = dt;
  scheduler_.Advance(ToMicros(dt));
  debugLines_.Clear();
  RunStarts();
  // Hooks added or removed meanwhile count from the next frame.
  for (std::size_t i = 0, n = frameHooks_.size(); i < n && i < frameHooks_.size(); ++i) {
    if (std::shared_ptr<FrameHook> hook = frameHooks_[i].hook) {
      (*hook)(scheduler_.now());
    }
  }
  std::erase_if(frameHooks_, [](const FrameHookEntry& e) { return !e.hook; });
  eventSystem_.Process(*this);
  // One buffer for both passes; a behaviour destroyed meanwhile reads as null.
  CollectLiveBehaviours(frameBehaviours_);
  for (std::size_t i = 0; i < frameBehaviours_.size(); ++i) {
    Behaviour* b = frameBehaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled() && !b->gameObject().destroyPending()) {
      b->Update();
    }
  }
  scheduler_.Step();
  CollectLiveBehaviours(frameBehaviours_);
  for (std::size_t i = 0; i < frameBehaviours_.size(); ++i) {
    Behaviour* b = frameBehaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled() && !b->gameObject().destroyPending()) {
      b->LateUpdate();
    }
  }
  frameBehaviours_.clear();
  FlushDestroyed();
  ApplySceneLoad();
  input_.EndFrame();
  ticking_ = false;
}

int Engine::AddFrameHook(FrameHook hook) {
  const int id = nextFrameHook_++;
  frameHooks_.push_back({id, std::make_shared<FrameHook>(std::move(hook))});
  return id;
}

void Engine::RemoveFrameHook(int id) {
  for (FrameHookEntry& e : frameHooks_) {
    if (e.id == id) {
      e.hook.reset();
    }
  }
  if (!ticking_) {
    std::erase_if(frameHooks_, [](const FrameHookEntry& e) { return !e.hook; });
  }
}

void Engine::Request(PlatformRequest request) {
  if (request.kind == PlatformRequest::Kind::Vibrate) {
    ++vibrations_;
  }
  requests_.push_back(std::move(request));
}

std::vector<PlatformRequest> Engine::TakeRequests() {
  std::vector<PlatformRequest> taken;
  taken.swap(requests_);
  return taken;
}

void Engine::SetApplicationPaused(bool paused) {
  for (Behaviour* b : LiveBehaviours()) {
    b->OnApplicationPause(paused);
  }
}

void Engine::SetApplicationFocus(bool focused) {
  for (Behaviour* b : LiveBehaviours()) {
    b->OnApplicationFocus(focused);
  }
}

void Engine::Forget(GameObject& object) {
  for (auto& c : object.components()) {
    Component* raw = c.get();
    Untrack(raw);
    std::ranges::replace(pendingAwake_, raw, static_cast<Component*>(nullptr));
    std::erase(componentDestroyQueue_, raw);  // it goes now, with its object
    scheduler_.StopAll(raw);
    scheduler_.CancelInvokes(raw);
  }
}

void Engine::FlushDestroyed() {
  // Single components first; their objects may still live.
  while (!componentDestroyQueue_.empty()) {
    auto queue = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : queue) {
      GameObject& owner = c->gameObject();
      if (owner.destroyPending()) {
        continue;  // goes with its object
      }
      auto* b = dynamic_cast<Behaviour*>(c);
      c->enabled_ = false;
      c->RefreshLive();
      if (b && b->awake_) {
        b->OnDestroy();
      }
      Untrack(c);
      std::ranges::replace(pendingAwake_, c, static_cast<Component*>(nullptr));
      scheduler_.StopAll(c);
      scheduler_.CancelInvokes(c);
      owner.RemoveComponent(c);
    }
  }

  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (GameObject* o : queue) {
      std::vector<Behaviour*> hooks;
      for (auto& c : o->components()) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awake_) {
          hooks.push_back(b);
        }
      }
      for (Behaviour* b : hooks) {
        b->OnDestroy();  // may destroy further objects: they join the queue
      }
    }
    for (GameObject* o : queue) {
      MarkChildren(*o);  // children given to it since it was marked go too
      Forget(*o);
    }
    // Children before parents, so no transform outlives its parent.
    std::vector<GameObject*> order = queue;
    auto depth = [](GameObject* o) {
      int d = 0;
      for (Transform* t = o->transform().parent(); t; t = t->parent()) {
        ++d;
      }
      return d;
    };
    std::ranges::stable_sort(order, std::greater<>{}, depth);
    for (GameObject* o : order) {
      std::erase_if(objects_, [o](const auto& p) { return p.get() == o; });
    }
  }
  std::erase(behaviours_, nullptr);
  std::erase(pendingAwake_, nullptr);
}

void Engine::ApplySceneLoad() {
  if (!pendingLoad_) {
    return;
  }
  // A copy: the builder may register scenes of its own.
  const Scene scene = scenes_[*pendingLoad_];
  pendingLoad_.reset();
  for (GameObject* root : Roots()) {
    if (!root->survivesLoads() && !root->destroyPending()) {
      MarkDestroyed(*root);
    }
  }
  FlushDestroyed();
  activeScene_ = scene.name;
  activeIndex_ = scene.index;
  renderSettings_ = RenderSettings{};
  BuildScope scope(*this);
  scene.build(*this);
}

PrefStore& Engine::prefs() const {
  assert(prefs_ && "the app opens the preference store before any scene runs");
  return *prefs_;
}

const Settings& Engine::settings() const {
  static const Settings kNone;
  return settings_ ? *settings_ : kNone;
}

WallTime Engine::Now() const {
  if (wallClock_) {
    return wallClock_();
  }
  return WallTime{};
}

}  // namespace engine
