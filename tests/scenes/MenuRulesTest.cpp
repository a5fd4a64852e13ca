// The rules panel teaches the corner game from pictures: each picture must
// show what the match itself does. The pictures are read as a player reads
// them, by where each piece and mark stands on the drawn board.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "MenuSceneFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "rules/PieceTypes.h"
#include "rules/Position.h"

namespace {

struct Seen {
  std::map<std::string, rules::PlacedPiece> pieces;  // by square name
  std::set<std::string> dots, rings, washes;
};

std::string Name(int x, int y) {
  return {static_cast<char>('a' + x), static_cast<char>('1' + y)};
}

const std::map<std::string, CharacterType>& Kinds() {
  static const std::map<std::string, CharacterType> kinds = {
      {"Icons/King", CharacterType::King},     {"Icons/Queen", CharacterType::Queen},
      {"Icons/Knight", CharacterType::Knight}, {"Icons/Bishop", CharacterType::Bishop},
      {"Icons/Rook", CharacterType::Rook},     {"Icons/Pawn", CharacterType::Pawn}};
  return kinds;
}

// What the board `board` shows: the square under each picture's centre, with
// the board's frame and squares as its picture paints them.
Seen Read(engine::Engine& e, const std::string& board) {
  Seen seen;
  engine::GameObject* b = e.Find(board);
  EXPECT_NE(b, nullptr) << board << " is not shown";
  if (!b) {
    return seen;
  }
  const engine::Rect area = b->GetComponent<engine::Widget>()->screenRect();
  const float frame = area.size.x / 40, square = (area.size.x - 2 * frame) / 8;
  for (engine::Transform* child : b->transform().children()) {
    auto* picture = child->gameObject()->GetComponent<engine::Image>();
    if (!picture || !picture->sprite || !child->gameObject()->activeInHierarchy()) {
      continue;
    }
    const engine::Rect r = picture->screenRect();
    const engine::Vector2 c = r.min + r.size * 0.5f - area.min - frame;
    const int x = static_cast<int>(std::floor(c.x / square));
    const int y = static_cast<int>(std::floor(c.y / square));
    EXPECT_TRUE(x >= 0 && x < 8 && y >= 0 && y < 8) << child->gameObject()->name;
    const std::string at = Name(x, y);
    const std::string& sprite = picture->sprite->name;
    const std::string& name = child->gameObject()->name;
    if (auto kind = Kinds().find(sprite); kind != Kinds().end()) {
      const bool white = picture->color.r + picture->color.g + picture->color.b > 1.5f;
      EXPECT_FALSE(seen.pieces.contains(at)) << "two pieces on " << at;
      seen.pieces[at] = {white ? PieceType::White : PieceType::Black, kind->second};
    } else if (sprite == "UI/Dot") {
      seen.dots.insert(at);
    } else if (sprite == "UI/Ring") {
      seen.rings.insert(at);
      EXPECT_TRUE(seen.pieces.contains(at)) << "a capture ring with nothing to take on " << at;
    } else if (name.find("Wash") != std::string::npos) {
      seen.washes.insert(at);
    }
  }
  return seen;
}

class MenuRulesTest : public MenuSceneFixture {
 protected:
  void OpenRules() {
    prefs->SetString("PLAYERDATA", "Ann:0");
    prefs->SetString("logintime", "-8584035868854775808");
    OpenMenu();
    Press("DailyBonusCollect");
    Press("TutorialButton");
    ASSERT_TRUE(Shown("TutorialPanel"));
  }
};

TEST_F(MenuRulesTest, TheFirstPictureIsTheSetUpTheMatchSpawns) {
  GamePlayManager& gm = OpenMatch();
  std::map<std::string, rules::PlacedPiece> spawned;
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      if (const ChessPiece* p = gm.board.m_Piece[x][y]) {
        spawned[Name(x, y)] = {p->m_PieceType, p->m_CharacterType};
      }
    }
  }
  ASSERT_EQ(spawned.size(), 32u);
  OpenRules();
  ASSERT_TRUE(Shown("RulesPage1"));
  EXPECT_EQ(Read(*engine, "RulesBoard1").pieces, spawned);
}

// Each later picture against the rules as a player learns them, square by
// square: where the marked piece may go (dots), what it may take (rings) and
// the squares picked out (the rook's landing, the promotion lines).
TEST_F(MenuRulesTest, EachPictureMarksWhatTheRulesAllow) {
  std::set<std::string> farLines;
  for (int i = 0; i < 8; ++i) {
    farLines.insert(Name(7, i));
    farLines.insert(Name(i, 7));
  }
  const struct {
    std::string piece;  // the square of the piece the marks belong to
    CharacterType kind;
    std::set<std::string> dots, rings, washes;
  } pages[] = {
      // On its start square a pawn steps one or two along either axis and
      // takes diagonally forward.
      {"c3", CharacterType::Pawn, {"c4", "c5", "d3", "e3"}, {"d4"}, {}},
      // Committed up the board by c3-c5: one step up, captures ahead only.
      {"c5", CharacterType::Pawn, {"c6"}, {"d6"}, {}},
      // Castling along both edges; the rooks land on the squares crossed.
      {"a1", CharacterType::King, {"c1", "a3"}, {}, {"b1", "a2"}},
      // One step either way reaches a far line.
      {"g7", CharacterType::Pawn, {"g8", "h7"}, {}, farLines},
  };
  OpenRules();
  for (std::size_t i = 0; i < std::size(pages); ++i) {
    Press("RulesNext");
    const std::string n = std::to_string(i + 2);
    ASSERT_TRUE(Shown("RulesPage" + n));
    EXPECT_FALSE(Shown("RulesPage" + std::to_string(i + 1)));
    const Seen seen = Read(*engine, "RulesBoard" + n);
    SCOPED_TRACE("page " + n);
    ASSERT_TRUE(seen.pieces.contains(pages[i].piece));
    EXPECT_EQ(seen.pieces.at(pages[i].piece).kind, pages[i].kind);
    EXPECT_EQ(seen.pieces.at(pages[i].piece).colour, PieceType::White);
    EXPECT_EQ(seen.dots, pages[i].dots);
    EXPECT_EQ(seen.rings, pages[i].rings);
    EXPECT_EQ(seen.washes, pages[i].washes);
  }

  // The last picture: the side to move has its king alone, which the rules call a draw.
  Press("RulesNext");
  ASSERT_TRUE(Shown("RulesPage6"));
  const Seen ending = Read(*engine, "RulesBoard6");
  EXPECT_TRUE(ending.dots.empty());
  rules::Position shown = rules::Position::Empty(PieceType::Black);
  int black = 0;
  for (const auto& [at, piece] : ending.pieces) {
    shown.Put(rules::SquareAt(at[0] - 'a', at[1] - '1'), piece.colour, piece.kind);
    black += piece.colour == PieceType::Black;
  }
  EXPECT_EQ(black, 1);
  EXPECT_EQ(shown.Outcome(), rules::Ending::Draw);

  // The pages stop at either end.
  Press("RulesNext");
  EXPECT_TRUE(Shown("RulesPage6"));
  for (int i = 0; i < 7; ++i) {
    Press("RulesPrevious");
  }
  EXPECT_TRUE(Shown("RulesPage1"));
  EXPECT_FALSE(Shown("RulesPage2"));
}

}  // namespace
