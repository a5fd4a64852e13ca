// The match's move list and material lead in the real match scene, and the
// list's window of rows on its own.
#include <string>
#include <vector>

#include "MatchPlayFixture.h"
#include "engine/ui/Text.h"
#include "match/MovesAndMaterial.h"
#include "presentation/MoveList.h"
#include "scenes/MoveListViews.h"
#include "scenes/SceneKit.h"

namespace {

// Reads the list's texts by the names of their objects, and the marker through the
// MovesAndMaterial component on the match manager's own object.
class MoveListTest : public MatchPlayFixture {
 protected:
  // A missing object fails the test under its name but still yields an empty string, so the later
  // comparisons run instead of dereferencing null.
  std::string TextOf(const std::string& name) {
    engine::GameObject* object = engine->Find(name);
    EXPECT_NE(object, nullptr) << name;
    return object ? object->GetComponent<engine::Text>()->text : "";
  }
  bool MarkerShown() {
    return List(*GamePlayManager::instance()).marker->gameObject().activeSelf();
  }
  // Nothing is checked for null on the way, so a match must be open before this is called.
  static MoveList& List(GamePlayManager& gm) {
    return *gm.gameObject().GetComponent<MovesAndMaterial>()->list;
  }
};

TEST_F(MoveListTest, TheMovesPlayedShowInPairsWithTheLastOneMarked) {
  auto& gm = OpenPlayedMatch();
  EXPECT_EQ(TextOf("MoveListRow1Number"), "");
  EXPECT_FALSE(MarkerShown());
  PlayWhite(gm, 3, 3, 3, 4);
  engine->Tick(0);
  EXPECT_EQ(TextOf("MoveListRow1Number"), "1.");
  EXPECT_EQ(TextOf("MoveListRow1White"), "d4d5");
  EXPECT_EQ(TextOf("MoveListRow1Black"), "");
  ASSERT_TRUE(MarkerShown());
  EXPECT_TRUE(engine->Find("MoveListRow1White")->GetComponent<engine::Text>()->bold);
  PlayBlack(gm, 4, 4, 4, 3);
  engine->Tick(0);
  EXPECT_EQ(TextOf("MoveListRow1Black"), "e5e4");
  EXPECT_FALSE(engine->Find("MoveListRow1White")->GetComponent<engine::Text>()->bold);
  // The index counts single moves from 0, not rows: d4d5 is 0 and e5e4 is 1.
  EXPECT_EQ(List(gm).current(), 1);
}

TEST_F(MoveListTest, EachPanelShowsItsSidesLeadInMaterial) {
  auto& gm = OpenPlayedMatch();
  SetUp(gm, {{WK, 0, 0}, {BK, 7, 7}, {WR, 3, 3}, {WP, 1, 1}, {BN, 3, 5}});
  // The pieces were placed by hand and not by a move, so the test asks for the refresh itself.
  gm.gameObject().GetComponent<MovesAndMaterial>()->Refresh();
  // 5 + 1 - 3 = 3.
  EXPECT_EQ(TextOf("PlayerMaterial"), "+3") << "rook and pawn against a knight";
  EXPECT_EQ(TextOf("OpponentMaterial"), "");
  Put(gm, BQ, 5, 5);
  PlayWhite(gm, 3, 3, 3, 5);  // the rook takes the knight
  engine->Tick(0);
  EXPECT_EQ(TextOf("PlayerMaterial"), "");
  // With the knight gone it is 9 against 5 + 1, again 3 but for the other side.
  EXPECT_EQ(TextOf("OpponentMaterial"), "+3") << "a queen against rook and pawn";
  PlayBlack(gm, 5, 5, 3, 5);  // the queen takes the rook
  engine->Tick(0);
  // White has just the pawn left: 9 - 1 = 8.
  EXPECT_EQ(TextOf("OpponentMaterial"), "+8");
  EXPECT_EQ(TextOf("PlayerMaterial"), "");
}

// The list alone: eight rows over forty moves.
class MoveListWindowTest : public ::testing::Test {
 protected:
  MoveListWindowTest() {
    auto& canvas = scenekit::Canvas(e, "Canvas");
    list = &movelistviews::Build(e, canvas.transform(), "Moves",
                                 {{0.5f, 0.5f}, {0, 0}, {330, 8 * 46 + 24}});
    for (int i = 0; i < 40; ++i) {
      moves.push_back("m" + std::to_string(i));
    }
  }
  std::string Row1() { return list->rows.front().number->text; }

  engine::Engine e;
  MoveList* list = nullptr;
  std::vector<std::string> moves;
};

TEST_F(MoveListWindowTest, TheMarkedMoveComesIntoViewAndScrollingStopsAtTheEnds) {
  ASSERT_EQ(list->rows.size(), 8u);
  // The cases share one list and their order matters, as each starts from the window the one
  // before left. Forty moves fill twenty rows, so the last window starts at 20 - 8 = 12. Move 20
  // is in row 20 / 2 = 10, which becomes the bottom row when the window starts at 10 - 7 = 3.
  const struct {
    int current, firstRow;
  } cases[] = {
      {39, 12},  // the last of twenty rows at the bottom
      {-1, 12},  // none marked: the end
      {0, 0},    // the first move at the top
      {5, 0},    // still in view: the window stays
      {20, 3},   // move 11 comes up to the bottom row
  };
  for (const auto& c : cases) {
    list->Show(moves, c.current);
    EXPECT_EQ(list->firstRow(), c.firstRow) << "current " << c.current;
  }
  // Row numbers count from 1, so a window starting at row 3 shows "4." first.
  EXPECT_EQ(Row1(), "4.");
  EXPECT_EQ(list->rows[7].white->text, "m20");
  EXPECT_EQ(list->rows[7].white->color, list->markedColour);
  // 3 - 10 is held at 0, and the marked move's row 10 lies below the visible rows 0 to 7.
  list->Scroll(-10);
  EXPECT_EQ(list->firstRow(), 0);
  EXPECT_FALSE(list->marker->gameObject().activeSelf()) << "the marked move scrolled away";
  list->Scroll(100);
  EXPECT_EQ(list->firstRow(), 12);
  EXPECT_EQ(list->rows[7].black->text, "m39");
  // The window still stands at 12, past the end of the new list, and has to come back. Three moves
  // take two rows, so the third must lose its old text.
  list->Show({"a", "b", "c"}, 2);
  EXPECT_EQ(list->firstRow(), 0) << "a shorter list starts at its top";
  EXPECT_EQ(list->rows[1].white->text, "c");
  EXPECT_EQ(list->rows[2].number->text, "");
}

}  // namespace
