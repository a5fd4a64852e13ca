#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "MatchSceneFixture.h"
#include "engine/InputFeed.h"
#include "engine/ui/Widget.h"
#include "frontend/UIManager.h"
#include "services/HouseAdvert.h"

// The real menu scene, headless, pressed through the event system's
// hit-testing at the controls' rects, as a player's finger would.
class MenuSceneFixture : public MatchSceneFixture {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  MenuSceneFixture() {
    UIManager::m_SplashDisplayed() = false;
    engine->SetScreenSize({1280, 720});
    SetDay(0);
  }

  // The wall clock reads noon on day `day` after a fixed date, two hours east.
  void SetDay(int day) {
    const auto noon = std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} +
                      std::chrono::days{day} + std::chrono::hours{12};
    engine->SetWallClock([noon] { return engine::WallTime{noon, std::chrono::hours{2}}; });
  }

  // Loads the menu and lets it show its first panel after any intro.
  void OpenMenu() {
    ASSERT_TRUE(engine->LoadScene(kMainScene));
    Run(4);
    ASSERT_NE(UIManager::instance(), nullptr);
  }

  // Runs frames for `seconds` of stepped time.
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      engine->Tick(kFrame);
    }
  }

  bool Shown(const std::string& name) const { return engine->Find(name) != nullptr; }

  // Presses and releases the pointer at the centre of the active widget NAME.
  void Press(const std::string& name) {
    engine::GameObject* object = engine->Find(name);
    ASSERT_NE(object, nullptr) << name << " is not shown";
    auto* widget = object->GetComponent<engine::Widget>();
    ASSERT_NE(widget, nullptr) << name;
    const engine::Rect r = widget->screenRect();
    const engine::Vector2 centre = r.min + r.size * 0.5f;
    const engine::Vector2 window{centre.x, engine->screenSize().y - centre.y};
    feed->MouseButton(0, true, window);
    engine->Tick(kFrame);
    feed->MouseButton(0, false, window);
    engine->Tick(kFrame);
  }

  // Presses on the widget and drags the pointer sideways by `dx` window pixels.
  void DragAcross(const std::string& name, float dx) { DragBy(name, {dx, 0}); }

  // The window pixel at the centre of the active widget NAME, y from the top.
  engine::Vector2 CentreOf(const std::string& name) {
    engine::GameObject* object = engine->Find(name);
    EXPECT_NE(object, nullptr) << name;
    if (!object) {
      return {0, 0};
    }
    const engine::Vector2 c = object->GetComponent<engine::Widget>()->screenRect().center();
    return {c.x, engine->screenSize().y - c.y};
  }

  // Drags from the widget's centre by `by` window pixels (y down) with the
  // mouse, or with a finger when `finger` is set.
  void DragBy(const std::string& name, engine::Vector2 by, bool finger = false) {
    const engine::Vector2 from = CentreOf(name);
    const auto touch = [&](engine::TouchPhase phase, engine::Vector2 at) {
      if (finger) {
        feed->Finger(7, phase, at);
      } else if (phase == engine::TouchPhase::Moved) {
        feed->MouseMove(at);
      } else {
        feed->MouseButton(0, phase == engine::TouchPhase::Began, at);
      }
      engine->Tick(kFrame);
    };
    touch(engine::TouchPhase::Began, from);
    for (int i = 1; i <= 6; ++i) {
      touch(engine::TouchPhase::Moved, from + by * (static_cast<float>(i) / 6));
    }
    touch(engine::TouchPhase::Ended, from + by);
  }

  void Key(const std::string& name) {
    feed->Key(name, true);
    feed->Key(name, false);
    engine->Tick(kFrame);
  }

  void Type(const std::string& text) {
    feed->Text(text);
    engine->Tick(kFrame);
  }

  // Waits out the house advert that leaving a match puts up, and closes it.
  void CloseAdvert() {
    Run(HouseAdvert::kCloseAfterSeconds);
    Press("HouseAdvertClose");
  }

  // A new engine over a new, empty store; the feed follows it.
  void Reinstall() {
    FreshWorld();
    engine->SetScreenSize({1280, 720});
    feed = std::make_unique<engine::InputFeed>(*engine);
    SetDay(0);
  }

  std::unique_ptr<engine::InputFeed> feed = std::make_unique<engine::InputFeed>(*engine);
};
