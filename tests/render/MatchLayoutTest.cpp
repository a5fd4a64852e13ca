// The match's panels and controls as drawn at the sizes we ship, a window on
// its side and a phone held upright, in the tavern and the park: nothing off
// the screen, no control on another, every text inside its rect and clear of
// the other texts, controls and pictures, with the longest names, a full move
// list, a material lead and the check alert up.
#include <imgui.h>

#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/LowClock.h"
#include "match/MoveCommit.h"
#include "match/MovesAndMaterial.h"
#include "scenes/MatchPlayFixture.h"
#include "support/Contrast.h"

namespace {

struct Shape {
  const char* name;
  engine::Vector2 size;
  const char* place;
};

class MatchLayoutTest : public MatchPlayFixture, public ::testing::WithParamInterface<Shape> {
 protected:
  MatchLayoutTest() : context_(ImGui::CreateContext()) {}
  ~MatchLayoutTest() override { ImGui::DestroyContext(context_); }

  ImGuiContext* context_;
  engine::Fonts fonts_;
};

TEST_P(MatchLayoutTest, ThePanelsListAndControlsKeepClearOfEachOther) {
  const Shape& shape = GetParam();
  engine->SetScreenSize(shape.size);
  fonts_.Fit(shape.size.y, /*withText=*/true);
  ASSERT_TRUE(fonts_.haveDejaVu()) << "fonts-dejavu-core is missing";
  prefs->SetString("TableType", shape.place);
  PlayerManager::m_MyPlayerName() = "MMMMMMMMMMMMMMMM";
  PlayerManager::m_OppositePlayerName() = "AI · Level 10";
  auto& gm = OpenPlayedMatch();
  Wait(4);  // the opponent's large avatar has faded
  layout::Check(*engine, fonts_, shape.size, "at the start", true);
  // The park's clocks are black: each stands on a light face that holds its
  // digits, at their largest too (a low clock swells), in black and in red.
  for (int i = 0; i < 2; ++i) {
    engine::Text& clock = *gm.m_TimerValue[static_cast<std::size_t>(i)];
    engine::GameObject* face = gm.m_ClockFaces[static_cast<std::size_t>(i)];
    ASSERT_NE(face, nullptr);
    if (std::string(shape.place) != "park") {
      EXPECT_FALSE(face->activeInHierarchy()) << "white clocks on the tavern's dark panels";
      continue;
    }
    ASSERT_TRUE(face->activeInHierarchy());
    const auto& image = *face->GetComponent<engine::Image>();
    EXPECT_GE(contrast::Ratio(clock.color, image.color), 4.5f) << clock.gameObject().name;
    EXPECT_GE(contrast::Ratio(LowClock::RedFor(clock.color), image.color), 4.5f);
    const int normal = clock.fontSize;
    for (int size : {normal, normal + LowClock::kBeatGrowth}) {
      clock.fontSize = size;
      clock.text = "00:08";
      const float scale = clock.rootCanvas()->ScaleFactor(shape.size);
      const engine::Rect ink = engine::LayOutText(fonts_, clock, clock.screenRect(), scale).ink;
      const engine::Rect under = image.screenRect();
      EXPECT_TRUE(under.Contains(ink.min) && under.Contains(ink.max()))
          << clock.gameObject().name << " at " << size << ": " << layout::Describe(ink)
          << " outside " << layout::Describe(under);
    }
    clock.fontSize = normal;
    clock.text = "10:00";
  }

  // Long moves in every row, a big lead, a check beside the player's panel.
  std::vector<std::string>& log = MoveCommit::Log();
  for (int i = 0; i < 40; ++i) {
    log.push_back("h7h8q");
  }
  SetUp(gm, {{WK, 0, 0}, {BK, 7, 7}, {WQ, 3, 3}, {WQ, 4, 4}, {WQ, 5, 5}, {WQ, 2, 2}, {WQ, 1, 1}});
  gm.gameObject().GetComponent<MovesAndMaterial>()->Refresh();
  gm.m_CheckAlert->SetActive(true);
  engine->Tick(1.0 / 60);
  gm.ThinkingText->SetActive(true);
  ASSERT_EQ(engine->Find("PlayerMaterial")->GetComponent<engine::Text>()->text, "+45");
  layout::Check(*engine, fonts_, shape.size, "forty moves in", true);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MatchLayoutTest,
                         ::testing::Values(Shape{"OnItsSideTavern", {1280, 720}, "tavern"},
                                           Shape{"UprightTavern", {720, 1280}, "tavern"},
                                           Shape{"OnItsSidePark", {1280, 720}, "park"},
                                           Shape{"UprightPark", {720, 1280}, "park"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
