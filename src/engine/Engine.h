#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DebugLines.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/PlatformRequest.h"
#include "engine/Prefab.h"
#include "engine/Random.h"
#include "engine/RenderSettings.h"
#include "engine/Resources.h"
#include "engine/Scheduler.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class AudioDevice;
class Behaviour;
class BoxCollider;
class Camera;
class Canvas;
class Light;
class PrefStore;
class Renderable;
class Settings;

// The wall-clock date, handed in by the app (tests pass a fixed one).
struct WallTime {
  std::chrono::system_clock::time_point utc;
  std::chrono::seconds utcOffset{0};
};

// The world: objects, scenes, the stepped clock and the services behaviours use.
// Static game code reaches the newest live engine through Current().
class Engine {
 public:
  using SceneBuilder = std::function<void(Engine&)>;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();
  // Makes `engine` the one static game code reaches, for a process that runs
  // several worlds (tests); returns the one that was.
  static Engine* MakeCurrent(Engine* engine);

  // Objects.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  GameObject& Instantiate(const Prefab& prefab, const Vector3& position,
                          Transform* parent = nullptr);
  GameObject& Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  // Takes effect at the end of the frame; the object's children go with it.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  void DontDestroyOnLoad(GameObject& object);
  GameObject* Find(std::string_view name) const;  // active objects only
  // Every active object of that name, in creation order.
  std::vector<GameObject*> FindAll(std::string_view name) const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (o->destroyPending() || !o->activeInHierarchy()) {
        continue;
      }
      for (const auto& c : o->components()) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
          out.push_back(t);
        }
      }
    }
    return out;
  }
  template <class T>
  T* FindObjectOfType() const {
    auto all = FindObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
  }
  std::size_t objectCount() const { return objects_.size(); }
  // Every object in creation order, inactive ones and those marked for
  // destruction included.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // Components by kind, in the order they were attached: every one attached and
  // not yet removed, whether or not it is enabled or its object active (filter
  // with isActiveAndEnabled). A destroyed one leaves at the end of its frame.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Renderable*>& renderables() const { return renderables_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  const std::vector<BoxCollider*>& colliders() const { return colliders_; }

  // Scenes, by build index and by name. A load takes effect at the end of the frame.
  void RegisterScene(int buildIndex, std::string name, SceneBuilder build);
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  const std::string& activeSceneName() const { return activeScene_; }
  // Whether the world is still coming up: a scene load waits for the end of
  // the frame, or a live behaviour waits for its Start in the next one.
  bool settling() const;
  int activeSceneIndex() const { return activeIndex_; }

  // The frame loop: every pending Start, the UI's share of this frame's input
  // (presses, drags, focus, keyboard navigation: EventSystem::Process), Updates,
  // routines and delayed calls, LateUpdates, then destruction, any scene load
  // and the end of the input frame.
  void Tick(double dt);
  void SetApplicationPaused(bool paused);

  // Work that other threads hand to the main thread (the room client's events
  // and remote calls) runs here, at one fixed point of every Tick: after the
  // pending Starts, before the frame's input and Updates, with the frame's
  // clock in microseconds. Hooks run in the order they were added; one added
  // or removed by a hook takes effect from the next frame. Returns the id for
  // RemoveFrameHook.
  using FrameHook = std::function<void(std::int64_t nowMicros)>;
  int AddFrameHook(FrameHook hook);
  void RemoveFrameHook(int id);
  void SetApplicationFocus(bool focused);

  double time() const { return static_cast<double>(scheduler_.now()) / 1e6; }
  double deltaTime() const { return deltaTime_; }
  std::int64_t frameCount() const { return scheduler_.frame(); }
  Scheduler& scheduler() { return scheduler_; }
  // Whether the clock is stepped exactly (tests, --virtual-time): then work
  // done on other threads (a video's frames) is waited for, so that every run
  // sees the same. In real time nothing waits.
  bool virtualTime() const { return virtualTime_; }
  void SetVirtualTime(bool exact) { virtualTime_ = exact; }

  Random& random() { return random_; }
  Input& input() { return input_; }
  Resources& resources() { return resources_; }
  RenderSettings& renderSettings() { return renderSettings_; }
  EventSystem& eventSystem() { return eventSystem_; }
  const EventSystem& eventSystem() const { return eventSystem_; }
  // Where audio sources send their voices; null (silent) unless the app sets
  // one. The device must outlive the engine or be unset first.
  AudioDevice* audioDevice() const { return audioDevice_; }
  void SetAudioDevice(AudioDevice* device) { audioDevice_ = device; }

  void SetPrefs(PrefStore* prefs) { prefs_ = prefs; }
  PrefStore& prefs() const;
  bool hasPrefs() const { return prefs_ != nullptr; }

  // The player's account settings; none set reads as all empty. The settings
  // must outlive the engine or be unset first.
  void SetSettings(const Settings* settings) { settings_ = settings; }
  const Settings& settings() const;

  void SetWallClock(std::function<WallTime()> clock) { wallClock_ = std::move(clock); }
  WallTime Now() const;

  DebugLines& debugLines() { return debugLines_; }
  // Asks the platform for something; the backend serves the queue after the frame.
  void Request(PlatformRequest request);
  // The requests made since the last call, oldest first; the queue is left empty.
  std::vector<PlatformRequest> TakeRequests();
  // Asks the device to vibrate once; the backend does it where there is a motor.
  void Vibrate() { Request({PlatformRequest::Kind::Vibrate, {}}); }
  // Vibrations asked for so far, served or not.
  int vibrations() const { return vibrations_; }
  // Opens a web or mail address with the system.
  void OpenURL(std::string url) { Request({PlatformRequest::Kind::OpenUrl, std::move(url)}); }
  // Puts text on the system's clipboard, where there is one.
  void CopyText(std::string text) { Request({PlatformRequest::Kind::CopyText, std::move(text)}); }

  Vector2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vector2 size) { screenSize_ = size; }

 private:
  friend class GameObject;
  friend class Component;

  struct Scene {
    int index;
    std::string name;
    SceneBuilder build;
  };

  // While a build runs (a scene load or an instantiation), new components wait
  // so that the builder can set their fields before their Awake.
  class BuildScope;
  void OnAttached(Component& component);
  void AwakePending();
  void Awake(Component& component);
  void MarkDestroyed(GameObject& object);
  void MarkChildren(GameObject& object);
  std::vector<GameObject*> Roots() const;
  void RunStarts();
  void FlushDestroyed();
  void ApplySceneLoad();
  void Forget(GameObject& object);
  std::vector<Behaviour*> LiveBehaviours() const;
  void CollectLiveBehaviours(std::vector<Behaviour*>& out) const;
  void Track(Component& component);
  void Untrack(Component* component);

  Engine* previous_;
  struct FrameHookEntry {
    int id;
    std::shared_ptr<FrameHook> hook;  // shared, so a hook that is removed while it runs lives on
  };
  std::vector<FrameHookEntry> frameHooks_;
  int nextFrameHook_ = 1;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;  // creation order
  std::vector<Component*> pendingAwake_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  int buildDepth_ = 0;
  std::vector<Behaviour*> frameBehaviours_;  // Tick's buffer, kept between frames
  bool ticking_ = false;

  std::vector<Camera*> cameras_;
  std::vector<Renderable*> renderables_;
  std::vector<Light*> lights_;
  std::vector<Canvas*> canvases_;
  std::vector<BoxCollider*> colliders_;

  std::vector<Scene> scenes_;
  std::optional<std::size_t> pendingLoad_;  // into scenes_
  std::string activeScene_;
  int activeIndex_ = -1;

  Scheduler scheduler_;
  double deltaTime_ = 0;
  bool virtualTime_ = true;
  Random random_;
  Input input_;
  Resources resources_;
  RenderSettings renderSettings_;
  EventSystem eventSystem_;
  AudioDevice* audioDevice_ = nullptr;
  PrefStore* prefs_ = nullptr;
  const Settings* settings_ = nullptr;
  std::function<WallTime()> wallClock_;
  Vector2 screenSize_{1280, 720};
  DebugLines debugLines_;
  int vibrations_ = 0;
  std::vector<PlatformRequest> requests_;
};

}  // namespace engine
