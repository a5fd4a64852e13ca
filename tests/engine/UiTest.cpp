#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiTree.h"

namespace engine {
namespace {

// ---- Buttons -------------------------------------------------------------

struct ButtonCase {
  const char* name;
  bool interactable;
  bool objectActive;
  bool parentActive;
  bool enabled;
  bool fires;
};

class ButtonPress : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonPress, ListenersFireOnlyWhenInteractableAndLive) {
  const ButtonCase& c = GetParam();
  Engine e;
  auto& parent = e.CreateObject("panel");
  auto& go = e.CreateObject("buy", &parent.transform());
  auto& button = go.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  button.onClick.AddListener([&] { clicks += 10; });
  button.interactable = c.interactable;
  go.SetActive(c.objectActive);
  parent.SetActive(c.parentActive);
  button.enabled(c.enabled);

  EXPECT_EQ(button.Click(), c.fires);
  EXPECT_EQ(clicks, c.fires ? 11 : 0) << "every listener runs once per press";
  EXPECT_EQ(e.eventSystem().currentSelectedGameObject(), c.fires ? &go : nullptr)
      << "only a press that acts selects the button";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonPress,
    ::testing::Values(ButtonCase{"Live", true, true, true, true, true},
                      ButtonCase{"NotInteractable", false, true, true, true, false},
                      ButtonCase{"ObjectInactive", true, false, true, true, false},
                      ButtonCase{"ParentInactive", true, true, false, true, false},
                      ButtonCase{"ComponentDisabled", true, true, true, false, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(ButtonTest, ListenersChangedDuringAPressApplyToTheNextPress) {
  Engine e;
  auto& button = e.CreateObject("b").AddComponent<Button>();
  std::vector<std::string> calls;
  button.onClick.AddListener([&] {
    calls.push_back("first");
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener([&] { calls.push_back("late"); });
  });
  button.onClick.AddListener([&] { calls.push_back("second"); });
  button.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  button.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "late"}));
  button.onClick.RemoveAllListeners();
  EXPECT_EQ(button.onClick.listenerCount(), 0);
  EXPECT_TRUE(button.Click()) << "a press with no listeners still acts";
}

TEST(EventSystemTest, SelectionFollowsThePressAndReadsNullOnceDestroyed) {
  Engine e;
  auto& a = e.CreateObject("shopItemA");
  auto& b = e.CreateObject("shopItemB");
  auto& buttonA = a.AddComponent<Button>();
  auto& buttonB = b.AddComponent<Button>();
  GameObject* seenInHandler = nullptr;
  buttonB.onClick.AddListener([&] { seenInHandler = e.eventSystem().currentSelectedGameObject(); });
  buttonA.Click();
  EXPECT_EQ(e.eventSystem().currentSelectedGameObject(), &a);
  buttonB.Click();
  EXPECT_EQ(seenInHandler, &b) << "a handler sees the control that was just pressed";
  e.Destroy(b);
  e.Tick(0.1);
  EXPECT_EQ(e.eventSystem().currentSelectedGameObject(), nullptr);
}

// ---- Toggles -------------------------------------------------------------

class ToggleGroupTest : public ::testing::Test {
 protected:
  ToggleGroupTest() {
    group = &e.CreateObject("group").AddComponent<ToggleGroup>();
    for (const char* name : {"tavern", "park", "beach"}) {
      auto& go = e.CreateObject(name, &group->transform());
      Toggle& t = go.AddComponent<Toggle>();
      t.onValueChanged.AddListener(
          [this, name](bool on) { journal.push_back(std::string(name) + (on ? "+" : "-")); });
      toggles.push_back(&t);
    }
  }

  void JoinAll() {
    for (Toggle* t : toggles) {
      t->group(group);
    }
  }

  std::vector<bool> States() const {
    std::vector<bool> out;
    for (const Toggle* t : toggles) {
      out.push_back(t->isOn());
    }
    return out;
  }

  Engine e;
  ToggleGroup* group = nullptr;
  std::vector<Toggle*> toggles;
  std::vector<std::string> journal;
};

TEST_F(ToggleGroupTest, SwitchingOneOnSwitchesTheOthersOffFirst) {
  JoinAll();
  toggles[0]->isOn(true);
  toggles[1]->isOn(true);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(journal, (std::vector<std::string>{"tavern+", "tavern-", "park+"}));
  journal.clear();
  toggles[1]->isOn(true);
  EXPECT_TRUE(journal.empty()) << "setting the same value fires nothing";
}

TEST_F(ToggleGroupTest, TheLastToggleOnStaysOnUnlessTheGroupAllowsSwitchingOff) {
  JoinAll();
  toggles[2]->isOn(true);
  journal.clear();

  toggles[2]->isOn(false);
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_TRUE(toggles[2]->Click()) << "the press reaches the toggle";
  EXPECT_TRUE(toggles[2]->isOn()) << "but cannot switch the last one off";
  EXPECT_TRUE(journal.empty());

  group->allowSwitchOff = true;
  toggles[2]->Click();
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(journal, (std::vector<std::string>{"beach-"}));
}

TEST_F(ToggleGroupTest, WithoutAGroupTogglesAreIndependent) {
  toggles[0]->isOn(true);
  toggles[1]->isOn(true);
  toggles[1]->isOn(false);
  EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
}

TEST_F(ToggleGroupTest, JoiningWhileOnSwitchesTheOthersOff) {
  toggles[0]->isOn(true);
  toggles[1]->isOn(true);
  toggles[0]->group(group);
  toggles[1]->group(group);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
}

TEST_F(ToggleGroupTest, StartLeavesExactlyOneOn) {
  JoinAll();
  e.Tick(0.1);
  EXPECT_EQ(States(), (std::vector<bool>{true, false, false})) << "none on: the first joins on";

  // Two switched on while hidden, so the new group never saw them: Start settles it.
  ToggleGroup& other = e.CreateObject("other").AddComponent<ToggleGroup>();
  for (Toggle* t : toggles) {
    t->group(nullptr);
  }
  toggles[0]->isOn(false);
  for (Toggle* t : {toggles[1], toggles[2]}) {
    t->gameObject().SetActive(false);
    t->group(&other);
    t->isOn(true);
    t->gameObject().SetActive(true);
  }
  toggles[0]->group(&other);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, true}));
  e.Tick(0.1);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
}

TEST_F(ToggleGroupTest, InactiveTogglesTakeNoPart) {
  JoinAll();
  toggles[0]->isOn(true);
  toggles[0]->gameObject().SetActive(false);
  toggles[1]->isOn(true);
  EXPECT_EQ(States(), (std::vector<bool>{true, true, false})) << "a hidden toggle keeps its value";
  toggles[1]->isOn(false);
  EXPECT_TRUE(toggles[1]->isOn()) << "it is still the last one on among those taking part";
  EXPECT_FALSE(toggles[0]->Click());
}

TEST_F(ToggleGroupTest, SetAllTogglesOffOverridesTheRuleAndDestroyedTogglesDropOut) {
  JoinAll();
  toggles[1]->isOn(true);
  group->SetAllTogglesOff();
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(group->allowSwitchOff) << "the rule is back afterwards";

  toggles[0]->isOn(true);
  e.Destroy(toggles[0]->gameObject());
  e.Tick(0.1);
  toggles.erase(toggles.begin());
  toggles[0]->isOn(true);
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[0]}));
}

TEST(ToggleTest, NotInteractableRefusesPressesButNotCode) {
  Engine e;
  Toggle& t = e.CreateObject("music").AddComponent<Toggle>();
  t.interactable = false;
  EXPECT_FALSE(t.Click());
  EXPECT_FALSE(t.isOn());
  t.isOn(true);
  EXPECT_TRUE(t.isOn());
}

// ---- Input fields ----------------------------------------------------------

struct TypingCase {
  const char* name;
  int limit;
  std::vector<std::string> typed;
  std::string text;
};

class InputFieldTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(InputFieldTyping, TypingStopsAtTheLimitInCharacters) {
  const TypingCase& c = GetParam();
  Engine e;
  InputField& field = e.CreateObject("name").AddComponent<InputField>();
  field.characterLimit(c.limit);
  for (const std::string& s : c.typed) {
    field.Type(s);
  }
  EXPECT_EQ(field.text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldTyping,
    ::testing::Values(
        TypingCase{"NoLimit", 0, {"Magnus", " ", "Carlsen"}, "Magnus Carlsen"},
        TypingCase{"CutAtLimit", 5, {"Magnus"}, "Magnu"},
        TypingCase{"FullFieldTakesNoMore", 3, {"ab", "cd", "ef"}, "abc"},
        TypingCase{"NegativeMeansNone", -4, {"abcdef"}, "abcdef"},
        TypingCase{"LettersAreNotSplit", 3, {"Zo\xC3\xAB", "\xC3\xAB"}, "Zo\xC3\xAB"},
        TypingCase{
            "WideLetters", 2, {"\xE6\xA3\x8B\xE5\xA3\xAB\xE5\xAE\xB6"}, "\xE6\xA3\x8B\xE5\xA3\xAB"},
        TypingCase{"ControlCharactersDropped", 0, {"a\nb\tc\x7F"}, "abc"},
        TypingCase{"MalformedBytesCountOneEach", 2, {"\xC3", "\x80\x80"}, "\xC3\x80"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(InputFieldTest, SettingTextAndLimitCutsAndNotifiesOnlyOnChange) {
  Engine e;
  InputField& field = e.CreateObject("name").AddComponent<InputField>();
  std::vector<std::string> changes;
  field.onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  field.characterLimit(4);
  field.text("Kasparov");
  EXPECT_EQ(field.text(), "Kasp");
  field.text("Kasparov");
  field.text("Kasp");
  EXPECT_EQ(changes, (std::vector<std::string>{"Kasp"}));

  field.characterLimit(2);
  EXPECT_EQ(field.text(), "Ka") << "a lower limit cuts the present text";
  field.SetTextWithoutNotify("Xy");
  field.Backspace();
  EXPECT_EQ(changes, (std::vector<std::string>{"Kasp", "Ka", "X"}));
}

TEST(InputFieldTest, BackspaceRemovesAWholeLetterAndEndEditReportsTheText) {
  Engine e;
  InputField& field = e.CreateObject("name").AddComponent<InputField>();
  std::string ended = "-";
  field.onEndEdit.AddListener([&](const std::string& s) { ended = s; });
  field.text("Zo\xC3\xAB");
  field.Backspace();
  EXPECT_EQ(field.text(), "Zo");
  field.text("");
  EXPECT_TRUE(field.Backspace()) << "backspace on an empty field is harmless";
  EXPECT_EQ(field.text(), "");
  field.text("Anna");
  field.EndEdit();
  EXPECT_EQ(ended, "Anna");
}

TEST(InputFieldTest, NotInteractableIgnoresThePlayer) {
  Engine e;
  InputField& field = e.CreateObject("name").AddComponent<InputField>();
  int events = 0;
  field.onValueChanged.AddListener([&](const std::string&) { ++events; });
  field.onEndEdit.AddListener([&](const std::string&) { ++events; });
  field.interactable = false;
  EXPECT_FALSE(field.Type("x"));
  EXPECT_FALSE(field.EndEdit());
  field.text("set by code");
  EXPECT_FALSE(field.Backspace());
  EXPECT_EQ(field.text(), "set by code");
  EXPECT_EQ(events, 1);
}

// ---- Drop-downs ------------------------------------------------------------

struct DropdownCase {
  const char* name;
  int set;
  int value;
};

class DropdownClamp : public ::testing::TestWithParam<DropdownCase> {};

TEST_P(DropdownClamp, ValueStaysWithinTheOptions) {
  Engine e;
  Dropdown& d = e.CreateObject("sky").AddComponent<Dropdown>();
  d.options({"Day", "Dusk", "Night"});
  d.value(GetParam().set);
  EXPECT_EQ(d.value(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, DropdownClamp,
                         ::testing::Values(DropdownCase{"First", 0, 0}, DropdownCase{"Last", 2, 2},
                                           DropdownCase{"PastTheEnd", 3, 2},
                                           DropdownCase{"FarPast", 1000, 2},
                                           DropdownCase{"Negative", -1, 0}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(DropdownTest, EventsOnlyOnChangeAndShrinkingOptionsClampsQuietly) {
  Engine e;
  Dropdown& d = e.CreateObject("sky").AddComponent<Dropdown>();
  std::vector<int> changes;
  d.onValueChanged.AddListener([&](int v) { changes.push_back(v); });
  d.value(1);
  EXPECT_EQ(d.value(), 0) << "no options: only 0";
  EXPECT_EQ(d.captionText(), "");

  d.AddOptions({"Day", "Dusk"});
  d.AddOptions({"Night"});
  d.value(2);
  d.value(5);  // clamps to 2: no change
  EXPECT_EQ(d.captionText(), "Night");
  d.options({"Day", "Dusk"});
  EXPECT_EQ(d.value(), 1);
  d.ClearOptions();
  EXPECT_EQ(d.value(), 0);
  EXPECT_EQ(changes, (std::vector<int>{2}));
}

TEST(DropdownTest, ThePlayersPickNeedsAnInteractiveControl) {
  Engine e;
  auto& go = e.CreateObject("sky");
  Dropdown& d = go.AddComponent<Dropdown>();
  d.options({"Day", "Dusk", "Night"});
  EXPECT_TRUE(d.Choose(1));
  EXPECT_EQ(e.eventSystem().currentSelectedGameObject(), &go);
  go.SetActive(false);
  EXPECT_FALSE(d.Choose(2));
  EXPECT_EQ(d.value(), 1);
}

// ---- Layout and hit testing ------------------------------------------------

struct ScaleCase {
  const char* name;
  Vector2 screen;
  float match;
  float scale;
};

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, BlendsWidthAndHeightRatios) {
  Engine e;
  Canvas& c = e.CreateObject("canvas").AddComponent<Canvas>();
  c.referenceResolution = {1920, 1080};
  c.matchWidthOrHeight = GetParam().match;
  EXPECT_NEAR(c.ScaleFactor(GetParam().screen), GetParam().scale, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasScale,
                         ::testing::Values(ScaleCase{"Reference", {1920, 1080}, 0.5f, 1.0f},
                                           ScaleCase{"HalfSize", {960, 540}, 0.5f, 0.5f},
                                           ScaleCase{"ByWidth", {960, 1080}, 0.0f, 0.5f},
                                           ScaleCase{"ByHeight", {960, 1080}, 1.0f, 1.0f},
                                           // Geometric mean of 0.5 and 1 when halfway.
                                           ScaleCase{"Blend", {960, 1080}, 0.5f, 0.70710678f},
                                           ScaleCase{"ZeroScreen", {0, 0}, 0.5f, 1.0f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;
};

class WidgetLayout : public ::testing::TestWithParam<LayoutCase> {};

// A 1000 x 500 canvas holding a 400 x 200 panel at its centre, the panel
// holding the widget under test.
TEST_P(WidgetLayout, PlacesTheRectAgainstItsParent) {
  const LayoutCase& c = GetParam();
  Engine e;
  e.SetScreenSize({2000, 1000});
  auto& root = e.CreateObject("canvas");
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.referenceResolution = {1000, 500};
  auto& panelGo = e.CreateObject("panel", &root.transform());
  Image& panel = panelGo.AddComponent<Image>();
  panel.sizeDelta = {400, 200};
  auto& holder = e.CreateObject("holder", &panelGo.transform());  // no widget: skipped
  Widget& w = e.CreateObject("w", &holder.transform()).AddComponent<Widget>();
  w.anchorMin = c.anchorMin;
  w.anchorMax = c.anchorMax;
  w.pivot = c.pivot;
  w.anchoredPosition = c.anchoredPosition;
  w.sizeDelta = c.sizeDelta;

  EXPECT_EQ(panel.rectInCanvas(), (Rect{{300, 150}, {400, 200}}));
  EXPECT_EQ(w.rectInCanvas(), c.expected);
  const Rect s = w.screenRect();
  EXPECT_EQ(s, (Rect{c.expected.min * 2.0f, c.expected.size * 2.0f})) << "screen is twice the size";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetLayout,
    ::testing::Values(
        //         name                    anchorMin   anchorMax   pivot       position   sizeDelta   expected
        LayoutCase{"Centred",              {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0},    {100, 50},  {{450, 225}, {100, 50}}},
        LayoutCase{"Offset",               {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {20, -10}, {100, 50},  {{470, 215}, {100, 50}}},
        LayoutCase{"TopLeftCorner",        {0, 1},     {0, 1},     {0, 1},     {10, -10}, {80, 40},   {{310, 300}, {80, 40}}},
        LayoutCase{"Stretched",            {0, 0},     {1, 1},     {.5f, .5f}, {0, 0},    {0, 0},     {{300, 150}, {400, 200}}},
        LayoutCase{"StretchedWithMargins", {0, 0},     {1, 1},     {.5f, .5f}, {0, 0},    {-20, -40}, {{310, 170}, {380, 160}}},
        LayoutCase{"BottomBar",            {0, 0},     {1, 0},     {.5f, 0},   {0, 5},    {0, 30},    {{300, 155}, {400, 30}}},
        // Anchors apart and the pivot off-centre: the pivot picks the point between them.
        LayoutCase{"LeftPivotOnAStretch",  {0, .5f},   {1, .5f},   {0, .5f},   {10, 0},   {-20, 40},  {{310, 230}, {380, 40}}}),
    [](const auto& tc) { return std::string(tc.param.name); });
// clang-format on

class HitTest : public ::testing::Test {
 protected:
  HitTest() {
    e.SetScreenSize({1920, 1080});
    auto& root = e.CreateObject("canvas");
    canvas = &root.AddComponent<Canvas>();
    buttonGo = &e.CreateObject("play", &root.transform());
    Image& img = buttonGo->AddComponent<Image>();
    img.sizeDelta = {200, 100};  // centred: 860..1060 x 490..590
    button = &buttonGo->AddComponent<Button>();
    auto& label = e.CreateObject("label", &buttonGo->transform()).AddComponent<Text>();
    label.Stretch();
  }

  Engine e;
  Canvas* canvas = nullptr;
  GameObject* buttonGo = nullptr;
  Button* button = nullptr;
};

TEST_F(HitTest, APressOnTheLabelReachesTheButton) {
  EXPECT_EQ(SelectableAt(e, {960, 540}), button);
  EXPECT_EQ(SelectableAt(e, {1059, 589}), button);
  EXPECT_EQ(SelectableAt(e, {1061, 540}), nullptr);
  EXPECT_EQ(SelectableAt(e, {100, 100}), nullptr);
}

TEST_F(HitTest, APanelOnTopSwallowsThePressAndHiddenWidgetsDoNot) {
  auto& overlay = e.CreateObject("overlay");
  Canvas& top = overlay.AddComponent<Canvas>();
  top.sortOrder = 5;
  auto& popup = e.CreateObject("popup", &overlay.transform());
  popup.AddComponent<Panel>();
  EXPECT_EQ(SelectableAt(e, {960, 540}), nullptr) << "the popup's backdrop is on top";

  popup.SetActive(false);
  EXPECT_EQ(SelectableAt(e, {960, 540}), button);

  popup.SetActive(true);
  top.sortOrder = -1;
  EXPECT_EQ(SelectableAt(e, {960, 540}), button) << "a canvas of lower order lies beneath";

  const std::vector<Widget*> order = WidgetsInDrawOrder(e);
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[0], &top);
  EXPECT_EQ(order[2], canvas);
}

}  // namespace
}  // namespace engine
