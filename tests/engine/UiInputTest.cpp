// The event system takes the player's pointer and keys through the input
// feed, as a backend reports them, and drives the controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/InputFeed.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

namespace engine {
namespace {

// A canvas at one unit per pixel on a 1000 x 800 screen; controls are placed
// by their centre in WINDOW pixels (top-left origin), as the feed takes them.
class UiInputTest : public ::testing::Test {
 protected:
  UiInputTest() {
    e.SetScreenSize({1000, 800});
    auto& canvas = e.CreateObject("Canvas").AddComponent<Canvas>();
    canvas.referenceResolution = {1000, 800};
    root = &canvas.transform();
  }

  template <class T>
  T& Control(const std::string& name, Vector2 centre, Vector2 size = {100, 50}) {
    auto& object = e.CreateObject(name, root);
    auto& image = object.AddComponent<Image>();
    image.anchorMin = image.anchorMax = {0, 0};
    image.anchoredPosition = {centre.x, 800 - centre.y};
    image.sizeDelta = size;
    return object.AddComponent<T>();
  }
  Button& CountingButton(const std::string& name, Vector2 centre, int& clicks) {
    auto& b = Control<Button>(name, centre);
    b.onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }

  // One frame with the left button going down, one with it coming up.
  void Tap(Vector2 at) { Drag(at, at, 0); }
  void Drag(Vector2 from, Vector2 to, int steps) {
    feed.MouseButton(0, true, from);
    e.Tick(1.0 / 60);
    for (int i = 1; i <= steps; ++i) {
      feed.MouseMove(from + (to - from) * (static_cast<float>(i) / steps));
      e.Tick(1.0 / 60);
    }
    feed.MouseButton(0, false, to);
    e.Tick(1.0 / 60);
  }
  void Key(const std::string& name) {
    feed.Key(name, true);
    feed.Key(name, false);
    e.Tick(1.0 / 60);
  }

  Engine e;
  InputFeed feed{e};
  Transform* root = nullptr;
};

TEST_F(UiInputTest, ATapClicksOnlyWhenItGoesDownAndUpOnTheSameLiveControl) {
  int play = 0, shop = 0;
  auto& playButton = CountingButton("Play", {200, 200}, play);
  CountingButton("Shop", {500, 200}, shop);

  Tap({200, 200});
  EXPECT_EQ(play, 1);
  EXPECT_EQ(e.eventSystem().currentSelectedGameObject(), &playButton.gameObject());

  Drag({200, 200}, {500, 200}, 3);
  Drag({500, 200}, {200, 200}, 3);
  EXPECT_EQ(play, 1) << "leaving the button before the release is no tap";
  EXPECT_EQ(shop, 0) << "nor is arriving on one";

  Drag({200, 200}, {230, 210}, 4);
  EXPECT_EQ(play, 2) << "wandering within the button still taps it";

  Tap({800, 600});
  EXPECT_EQ(play + shop, 2) << "a tap on nothing clicks nothing";

  playButton.interactable = false;
  Tap({200, 200});
  EXPECT_EQ(play, 2);
}

TEST_F(UiInputTest, AClickFasterThanAFrameStillTaps) {
  int clicks = 0;
  CountingButton("Play", {200, 200}, clicks);
  feed.MouseButton(0, true, {200, 200});
  feed.MouseButton(0, false, {200, 200});
  e.Tick(1.0 / 60);
  EXPECT_EQ(clicks, 0) << "the press shows first";
  e.Tick(1.0 / 60);
  EXPECT_EQ(clicks, 1) << "and the release in the next frame";

  // Tests that drive the bare mouse buttons, with no touches, tap too.
  e.input().SetMousePosition({200, 600});
  e.input().PressMouse(0);
  e.input().ReleaseMouse(0);
  e.Tick(1.0 / 60);
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiInputTest, TheTopmostTargetTakesThePressEvenWhenItIsNoControl) {
  int under = 0, over = 0;
  CountingButton("Under", {300, 300}, under);
  CountingButton("Over", {320, 300}, over);
  Tap({260, 300});  // only Under is here
  Tap({330, 300});  // both: Over was created later, so it is on top
  EXPECT_EQ(under, 1);
  EXPECT_EQ(over, 1);

  auto& cover = e.CreateObject("Popup", root).AddComponent<Image>();
  cover.Stretch();  // a full-screen backdrop swallows presses
  Tap({330, 300});
  EXPECT_EQ(over, 1);
}

TEST_F(UiInputTest, APressIsWatchedWhileItIsHeldAndForgottenWhenTheTouchVanishes) {
  int clicks = 0;
  auto& b = CountingButton("Play", {200, 200}, clicks);
  feed.MouseButton(0, true, {200, 200});
  e.Tick(1.0 / 60);
  EXPECT_EQ(e.eventSystem().pressedSelectable(), &b) << "drawn pressed while held";
  e.input().SetTouches({});  // the platform dropped the touch
  e.Tick(1.0 / 60);
  EXPECT_EQ(e.eventSystem().pressedSelectable(), nullptr);
  feed.MouseButton(0, false, {200, 200});
  e.Tick(1.0 / 60);
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiInputTest, TogglesFlipOnATap) {
  auto& t = Control<Toggle>("Music", {100, 100});
  Tap({100, 100});
  EXPECT_TRUE(t.isOn());
  Tap({100, 100});
  EXPECT_FALSE(t.isOn());
}

TEST_F(UiInputTest, ADropdownOpensOnATapAndItsListTakesTheNextPress) {
  int behind = 0;
  auto& d = Control<Dropdown>("Board", {500, 100});  // rows of 50 hang below: y 125..275
  d.options({"Wood", "Marble", "Glass"});
  CountingButton("Behind", {500, 200}, behind);  // under the second row
  std::vector<int> picks;
  d.onValueChanged.AddListener([&](int v) { picks.push_back(v); });

  Tap({500, 100});
  ASSERT_TRUE(d.expanded());
  EXPECT_EQ(d.ItemRect(1).center(), Vector2(500, 800 - 200.0f));
  Tap({500, 200});
  EXPECT_EQ(d.value(), 1);
  EXPECT_FALSE(d.expanded());
  EXPECT_EQ(behind, 0) << "the open list lies over the button";

  Tap({500, 100});
  Tap({900, 700});  // outside the list: closes it, picks nothing
  EXPECT_FALSE(d.expanded());
  Tap({500, 210});
  EXPECT_EQ(picks, std::vector<int>{1}) << "the closed list's rows take no presses";
  EXPECT_EQ(behind, 1);

  d.interactable = false;
  Tap({500, 100});
  EXPECT_FALSE(d.expanded());
}

TEST_F(UiInputTest, ATappedInputFieldTakesTypingUntilReturnOrATapElsewhere) {
  auto& name = Control<InputField>("NameField", {300, 300}, {300, 60});
  name.characterLimit(6);
  std::vector<std::string> ended;
  name.onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

  feed.Text("lost");
  e.Tick(1.0 / 60);
  EXPECT_EQ(name.text(), "") << "typing goes nowhere without focus";

  Tap({300, 300});
  ASSERT_TRUE(name.isFocused());
  feed.Text("Zoë");
  e.Tick(1.0 / 60);
  feed.Text("Lund");
  e.Tick(1.0 / 60);
  EXPECT_EQ(name.text(), "ZoëLun") << "the limit counts letters";
  Key("backspace");
  EXPECT_EQ(name.text(), "ZoëLu");
  feed.Key("backspace", true);
  e.Tick(1.0 / 60);
  feed.Key("backspace", true);  // held: the platform repeats it
  e.Tick(1.0 / 60);
  feed.Key("backspace", false);
  EXPECT_EQ(name.text(), "Zoë");
  feed.Text("Lu");
  e.Tick(1.0 / 60);
  Key("return");
  EXPECT_FALSE(name.isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"ZoëLu"});

  Tap({300, 300});
  feed.Text("x");
  e.Tick(1.0 / 60);
  Tap({900, 700});
  EXPECT_FALSE(name.isFocused());
  EXPECT_EQ(ended.size(), 2u) << "a tap elsewhere ends the edit too";
  EXPECT_EQ(name.text(), "ZoëLux");
}

TEST_F(UiInputTest, AMultiLineFieldTakesReturnAsALineBreakUpToItsLimitAndTabLeavesIt) {
  auto& message = Control<InputField>("Message", {300, 300}, {300, 200});
  message.multiLine = true;
  message.characterLimit(7);
  int ended = 0;
  message.onEndEdit.AddListener([&](const std::string&) { ++ended; });
  Tap({300, 300});
  feed.Text("Hi");
  e.Tick(1.0 / 60);
  Key("return");
  Key("return");
  feed.Text("yo\n");  // typed text never carries a break of its own
  e.Tick(1.0 / 60);
  EXPECT_EQ(message.text(), "Hi\n\nyo");
  EXPECT_TRUE(message.isFocused());
  Key("backspace");
  Key("backspace");
  Key("backspace");
  EXPECT_EQ(message.text(), "Hi\n");
  feed.Text("wxyz");
  e.Tick(1.0 / 60);
  Key("return");
  EXPECT_EQ(message.text(), "Hi\nwxyz") << "a break counts against the limit";
  EXPECT_EQ(ended, 0);
  Key("tab");
  EXPECT_FALSE(message.isFocused());
  EXPECT_EQ(ended, 1);
  message.multiLine = false;
  message.text("a");
  EXPECT_FALSE(message.NewLine()) << "a single line takes no break";
  EXPECT_EQ(message.text(), "a");
}

TEST_F(UiInputTest, TabStepsThroughLiveControlsAndReturnTapsTheSelectedOne) {
  int a = 0, b = 0, c = 0;
  CountingButton("A", {100, 100}, a);
  CountingButton("B", {300, 100}, b).interactable = false;
  CountingButton("C", {500, 100}, c);
  auto& field = Control<InputField>("Field", {100, 400});

  Key("tab");
  Key("return");
  EXPECT_EQ(a, 1);
  Key("tab");  // past B, which takes no input
  Key("return");
  EXPECT_EQ(c, 1);
  Key("tab");
  Key("return");
  EXPECT_TRUE(field.isFocused()) << "Return on a field starts the edit";
  feed.Key("tab", true);
  e.Tick(1.0 / 60);
  EXPECT_FALSE(field.isFocused()) << "Tab leaves the field";
  EXPECT_EQ(e.eventSystem().currentSelectedGameObject()->name, "A") << "and wraps round";
  EXPECT_EQ(b, 0);
}

TEST_F(UiInputTest, TabReadsRowsFromTheTopAndOnlyWhatIsOnTop) {
  int n = 0;
  // Made out of reading order; a row is what lies within the first one's height.
  CountingButton("Bottom", {500, 700}, n);
  CountingButton("TopRight", {800, 110}, n);
  CountingButton("TopLeft", {200, 90}, n);
  CountingButton("Middle", {500, 400}, n);
  const auto round = [&] {
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
      Key("tab");
      names.push_back(e.eventSystem().currentSelectedGameObject()->name);
    }
    return names;
  };
  EXPECT_EQ(round(), (std::vector<std::string>{"TopLeft", "TopRight", "Middle", "Bottom"}));

  // A popup: a backdrop over everything, and its one button.
  auto& backdrop = Control<Image>("Backdrop", {500, 400}, {1000, 800});
  backdrop.raycastTarget = true;
  int ok = 0;
  auto& button = CountingButton("OK", {500, 300}, ok);
  EXPECT_EQ(round(), (std::vector<std::string>{"OK", "OK", "OK", "OK"}));
  backdrop.gameObject().SetActive(false);
  button.gameObject().SetActive(false);
  Key("tab");
  EXPECT_EQ(e.eventSystem().currentSelectedGameObject()->name, "TopLeft") << "the rest is back";
}

TEST_F(UiInputTest, ArrowsGoToTheNearestControlThatWay) {
  int n = 0;
  auto& centre = CountingButton("Centre", {500, 400}, n);
  CountingButton("Right", {700, 400}, n);
  CountingButton("FarRight", {900, 400}, n);
  CountingButton("Up", {500, 200}, n);
  CountingButton("UpRight", {650, 250}, n);
  centre.Select();
  const struct {
    const char* key;
    const char* lands;
  } steps[] = {{"right", "Right"}, {"right", "FarRight"}, {"right", "FarRight"}, {"left", "Right"},
               {"up", "UpRight"},  {"left", "Up"},        {"down", "Centre"}};
  for (const auto& s : steps) {
    Key(s.key);
    EXPECT_EQ(e.eventSystem().currentSelectedGameObject()->name, s.lands) << s.key;
  }
}

TEST_F(UiInputTest, TheOpenListFollowsTheArrowsAndReturnChooses) {
  auto& d = Control<Dropdown>("Sky", {500, 100});
  d.options({"Tavern", "Park", "Night"});
  d.Select();
  Key("return");
  ASSERT_TRUE(d.expanded());
  Key("down");
  Key("down");
  Key("down");
  EXPECT_EQ(e.eventSystem().highlightedOption(), 2);
  Key("up");
  Key("return");
  EXPECT_EQ(d.value(), 1);
  EXPECT_FALSE(d.expanded());
}

// A scrolling strip: takes drags, counts taps.
class Strip : public Selectable {
 public:
  std::vector<std::string> calls;
  Vector2 travelled{0, 0};
  bool wantsDrag() const override { return true; }
  void OnBeginDrag(const Vector2&) override { calls.push_back("begin"); }
  void OnDrag(const Vector2&, const Vector2& delta) override { travelled += delta; }
  void OnEndDrag(const Vector2&) override { calls.push_back("end"); }
  bool OnPointerClick() override {
    calls.push_back("tap");
    return true;
  }
};

TEST_F(UiInputTest, AControlThatTakesDragsIsDraggedPastTheThresholdAndNotTapped) {
  auto& strip = Control<Strip>("Avatars", {500, 400}, {800, 200});
  Drag({300, 400}, {306, 400}, 2);
  EXPECT_EQ(strip.calls, std::vector<std::string>{"tap"}) << "a small wobble is still a tap";
  strip.calls.clear();

  Drag({600, 400}, {300, 380}, 5);
  EXPECT_EQ(strip.calls, (std::vector<std::string>{"begin", "end"}));
  EXPECT_EQ(strip.travelled, Vector2(-300, 20)) << "the whole travel, in engine pixels";
}

}  // namespace
}  // namespace engine
