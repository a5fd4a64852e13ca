// A modal layer takes the player's input for itself: the controls beneath it,
// the keyboard and the behaviours that read input all go without.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/InputFeed.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/UiTree.h"

namespace engine {
namespace {

// What a behaviour beneath the layer gets to read, frame by frame.
class InputReader : public Behaviour {
 public:
  int escapes = 0, presses = 0, touches = 0, typed = 0;
  void Update() override {
    const Input& in = engine().input();
    escapes += in.GetKeyDown("escape");
    presses += in.GetMouseButtonDown(0);
    touches += in.touchCount();
    typed += static_cast<int>(in.text().size());
  }
};

// A menu on one canvas (unit per pixel, 1000 x 800) and, over it, a dialog
// with one button on a canvas of its own; controls are placed by their centre
// in window pixels (top-left origin), as the feed takes them.
class ModalLayerTest : public ::testing::Test {
 protected:
  ModalLayerTest() {
    e.SetScreenSize({1000, 800});
    menu = &CanvasNamed("Menu", 0);
    dialog = &CanvasNamed("Dialog", 10);
    layer = &dialog->gameObject()->AddComponent<ModalLayer>();
    layer->onCancel.AddListener([this] { ++cancels; });
    Count(Control<Button>(*menu, "Shop", {500, 400}), shopClicks);
    Count(Control<Button>(*dialog, "Close", {900, 100}), closeClicks);
    field = &Control<InputField>(*menu, "Name", {200, 600});
    reader = &e.CreateObject("Reader").AddComponent<InputReader>();
    e.Tick(0);  // Starts
  }

  Transform& CanvasNamed(const std::string& name, int sortOrder) {
    auto& canvas = e.CreateObject(name).AddComponent<Canvas>();
    canvas.referenceResolution = {1000, 800};
    canvas.sortOrder = sortOrder;
    return canvas.transform();
  }
  template <class T>
  T& Control(Transform& parent, const std::string& name, Vector2 centre) {
    auto& object = e.CreateObject(name, &parent);
    auto& image = object.AddComponent<Image>();
    image.anchorMin = image.anchorMax = {0, 0};
    image.anchoredPosition = {centre.x, 800 - centre.y};
    image.sizeDelta = {100, 50};
    return object.AddComponent<T>();
  }
  static void Count(Button& b, int& clicks) {
    b.onClick.AddListener([&clicks] { ++clicks; });
  }

  void Tap(Vector2 at) {
    feed.MouseButton(0, true, at);
    e.Tick(1.0 / 60);
    feed.MouseButton(0, false, at);
    e.Tick(1.0 / 60);
  }
  void Key(const std::string& name) {
    feed.Key(name, true);
    feed.Key(name, false);
    e.Tick(1.0 / 60);
  }

  Engine e;
  InputFeed feed{e};
  Transform* menu = nullptr;
  Transform* dialog = nullptr;
  ModalLayer* layer = nullptr;
  InputField* field = nullptr;
  InputReader* reader = nullptr;
  int shopClicks = 0, closeClicks = 0, cancels = 0;
};

TEST_F(ModalLayerTest, WhileUpItAloneTakesPressesKeysAndEscape) {
  e.eventSystem().SetModal(layer);
  ASSERT_EQ(e.eventSystem().modal(), layer);

  Tap({500, 400});
  EXPECT_EQ(shopClicks, 0) << "the menu beneath is out of reach";
  EXPECT_TRUE(IsPointerOverUi(e, {500, 400})) << "and so is the world";
  EXPECT_TRUE(IsPointerOverUi(e, {10, 10}));
  Key("escape");
  EXPECT_EQ(cancels, 1);
  feed.Text("abc");
  e.Tick(1.0 / 60);
  feed.Finger(7, TouchPhase::Began, {500, 400});
  e.Tick(1.0 / 60);
  feed.Finger(7, TouchPhase::Ended, {500, 400});
  e.Tick(1.0 / 60);
  EXPECT_EQ(reader->escapes + reader->presses + reader->touches + reader->typed, 0)
      << "behaviours beneath read none of it";
  EXPECT_EQ(shopClicks, 0);

  // The keyboard walks and taps only the layer's own controls.
  for (int i = 0; i < 3; ++i) {
    Key("tab");
    EXPECT_EQ(e.eventSystem().currentSelectedGameObject()->name, "Close");
  }
  Key("return");
  EXPECT_EQ(closeClicks, 1);
  Tap({900, 100});
  EXPECT_EQ(closeClicks, 2);

  // A selection made beneath before the layer came up taps nothing.
  e.eventSystem().SetModal(nullptr);
  e.eventSystem().SetSelectedGameObject(e.Find("Shop"));
  e.eventSystem().SetModal(layer);
  Key("return");
  EXPECT_EQ(shopClicks, 0);
}

TEST_F(ModalLayerTest, ItLetsGoWhenReleasedHiddenOrDestroyed) {
  const auto menuTaps = [&] {
    shopClicks = 0;
    Tap({500, 400});
    Key("escape");
    return shopClicks;
  };
  const struct {
    const char* how;
    std::function<void()> end;
  } endings[] = {
      {"released", [&] { e.eventSystem().SetModal(nullptr); }},
      {"disabled", [&] { layer->enabled(false); }},
      {"hidden", [&] { dialog->gameObject()->SetActive(false); }},
      {"destroyed", [&] { e.Destroy(*dialog->gameObject()); }},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.how);
    layer->enabled(true);
    dialog->gameObject()->SetActive(true);
    e.eventSystem().SetModal(layer);
    EXPECT_EQ(menuTaps(), 0);
    const int escapesBefore = reader->escapes;
    ending.end();
    e.Tick(1.0 / 60);  // a destruction lands at the end of its frame
    EXPECT_EQ(e.eventSystem().modal(), nullptr);
    EXPECT_EQ(menuTaps(), 1);
    EXPECT_EQ(reader->escapes, escapesBefore + 1) << "Escape is the behaviours' again";
  }
  EXPECT_EQ(cancels, 4) << "one per round while it was up";
}

TEST_F(ModalLayerTest, WhatWasUnderWayBeneathEndsQuietlyWhenItComesUp) {
  // A finger already down on the menu's button lifts with the layer up: no tap.
  feed.MouseButton(0, true, {500, 400});
  e.Tick(1.0 / 60);
  e.eventSystem().SetModal(layer);
  e.Tick(1.0 / 60);
  feed.MouseButton(0, false, {500, 400});
  e.Tick(1.0 / 60);
  EXPECT_EQ(shopClicks, 0);
  EXPECT_EQ(e.eventSystem().pressedSelectable(), nullptr);

  // Typing stops going to the field beneath.
  e.eventSystem().SetModal(nullptr);
  Tap({200, 600});
  ASSERT_EQ(e.eventSystem().focusedInputField(), field);
  feed.Text("An");
  e.Tick(1.0 / 60);
  e.eventSystem().SetModal(layer);
  feed.Text("n");
  e.Tick(1.0 / 60);
  EXPECT_EQ(field->text(), "An");
  EXPECT_EQ(e.eventSystem().focusedInputField(), nullptr);
}

}  // namespace
}  // namespace engine
