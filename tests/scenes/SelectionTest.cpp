// Selection, markers and legal squares in the real match scene, every touch
// going through the main camera and the ray cast onto the board plane.
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MatchSceneFixture.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/DebugLines.h"
#include "engine/GameObject.h"
#include "match/BoardHighlights.h"
#include "rules/King.h"
#include "rules/Pawn.h"
#include "rules/Rook.h"

namespace {

// Template indices.
enum : int { WK = 0, WQ, WN, WB, WR, WP, BK, BQ, BN, BB, BR, BP };

struct Spot {
  int index;
  int x;
  int y;
};
using Square = std::pair<int, int>;
using Squares = std::set<Square>;

std::string Show(const Squares& squares) {
  std::ostringstream out;
  for (const auto& [x, y] : squares) {
    out << "(" << x << "," << y << ")";
  }
  return out.str();
}

Squares Marked(const MoveGrid& grid) {
  Squares out;
  for (int x = 0; x < MoveGrid::kSize; ++x) {
    for (int y = 0; y < MoveGrid::kSize; ++y) {
      if (grid(x, y)) {
        out.insert({x, y});
      }
    }
  }
  return out;
}

engine::Vector3 MarkerAt(int x, int y) {
  return {x + 0.5f, 0.02f, y + 0.5f};
}

class SelectionTest : public MatchSceneFixture {
 protected:
  // Opens the match with only `spots` on the board and lets the new pieces start.
  GamePlayManager& Position(const std::vector<Spot>& spots) {
    auto& gm = OpenMatch();
    ClearBoard(gm);
    for (const Spot& s : spots) {
      Put(gm, s.index, s.x, s.y);
    }
    engine->Tick(0);
    return gm;
  }

  static BoardHighlights& Highlights() {
    BoardHighlights* h = BoardHighlights::instance();
    EXPECT_NE(h, nullptr);
    return *h;
  }

  // Both pools of allowed-square markers: quiet squares and captures.
  static std::vector<engine::GameObject*> Pools() {
    std::vector<engine::GameObject*> all = Highlights().highlights;
    const auto& captures = Highlights().captureHighlights;
    all.insert(all.end(), captures.begin(), captures.end());
    return all;
  }

  // The squares under the shown allowed-square markers, each marker checked to
  // stand exactly on its square's centre at marker height.
  static Squares ShownMarkers() {
    Squares out;
    for (engine::GameObject* m : Pools()) {
      if (!m->activeSelf()) {
        continue;
      }
      const engine::Vector3 p = m->transform().position();
      const int x = static_cast<int>(std::floor(p.x));
      const int y = static_cast<int>(std::floor(p.z));
      EXPECT_TRUE(engine::Approximately(p, MarkerAt(x, y)))
          << "marker at " << p.x << "," << p.y << "," << p.z;
      EXPECT_TRUE(out.insert({x, y}).second) << "two markers on " << x << "," << y;
    }
    return out;
  }
  static int HiddenMarkers() {
    const auto pool = Pools();
    return static_cast<int>(
        std::ranges::count_if(pool, [](engine::GameObject* m) { return !m->activeSelf(); }));
  }

  // Everything about the board that a legality query or a dropped selection must
  // leave alone: the grid, the pieces' squares and flags, their objects' places,
  // the kings and the order of the active pieces.
  static std::string Dump(const GamePlayManager& gm) {
    const BoardModel& b = gm.board;
    std::ostringstream out;
    const auto id = [&](const ChessPiece* p) -> long {
      const auto it = std::ranges::find(b.m_ActivePieces, p);
      return p == nullptr ? -1 : static_cast<long>(it - b.m_ActivePieces.begin());
    };
    for (int x = 0; x < 8; ++x) {
      for (int y = 0; y < 8; ++y) {
        out << id(b.m_Piece[x][y]) << (y == 7 ? "\n" : " ");
      }
    }
    for (const ChessPiece* p : b.m_ActivePieces) {
      out << static_cast<int>(p->m_PieceType) << static_cast<int>(p->m_CharacterType) << "@"
          << p->currentX << "," << p->currentY;
      if (const auto* k = dynamic_cast<const King*>(p)) {
        out << " moved=" << k->isMove;
      }
      if (const auto* r = dynamic_cast<const Rook*>(p)) {
        out << " moved=" << r->isMove;
      }
      if (const auto* pawn = dynamic_cast<const Pawn*>(p)) {
        out << " start=" << pawn->StartX << "," << pawn->StartY
            << " fixed=" << pawn->DirectionConfirmed << " udlr=" << pawn->up << pawn->down
            << pawn->left << pawn->right;
      }
      if (const auto* host = PieceHost::Of(p)) {
        const engine::Vector3 at = host->transform().position();
        out << " object=" << at.x << "," << at.y << "," << at.z;
      }
      out << "\n";
    }
    out << "kings " << id(b.m_WhiteKing) << " " << id(b.m_BlackKing) << "\n";
    return out.str();
  }
};

// --- Legal squares through touches -------------------------------------------

struct TouchCase {
  const char* name;
  std::vector<Spot> position;
  Square touched;
  Squares legal;
};

// White to move throughout: offline only white's turns admit a touch.
const std::vector<Spot> kRookChecks = {{WK, 2, 2}, {BR, 2, 6}, {BK, 7, 7},
                                       {WQ, 5, 3}, {WB, 6, 0}, {WN, 6, 1}};
const std::vector<Spot> kDoubleCheck = {{WK, 2, 2}, {BR, 2, 6}, {BN, 3, 4}, {WQ, 5, 3}, {BK, 7, 7}};

const TouchCase kTouchCases[] = {
    // The king and attacked squares.
    {"king keeps off a rook's file",
     {{WK, 2, 2}, {BR, 3, 6}, {BK, 7, 7}},
     {2, 2},
     {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}}},
    {"king in check cannot step back along the rook's line",
     kRookChecks,
     {2, 2},
     {{1, 1}, {1, 2}, {1, 3}, {3, 1}, {3, 2}, {3, 3}}},
    {"king takes an undefended knight",
     {{WK, 2, 2}, {BN, 3, 3}, {BK, 7, 7}},
     {2, 2},
     {{1, 1}, {1, 3}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}},
    {"king cannot take a knight its bishop defends",
     {{WK, 2, 2}, {BN, 3, 3}, {BB, 5, 5}, {BK, 7, 7}},
     {2, 2},
     {{1, 1}, {1, 3}, {2, 3}, {3, 1}, {3, 2}}},
    {"king keeps off the enemy king's squares",
     {{WK, 2, 2}, {BK, 4, 3}},
     {2, 2},
     {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}}},
    {"king takes a checking pawn; a pawn attacks only diagonally",
     {{WK, 2, 2}, {BP, 3, 3}, {BK, 7, 7}},
     {2, 2},
     {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}},
    {"king in double check", kDoubleCheck, {2, 2}, {{1, 1}, {1, 2}, {3, 1}, {3, 2}, {3, 3}}},
    // Pins.
    {"bishop pinned along a file has no square",
     {{WK, 2, 2}, {WB, 2, 4}, {BR, 2, 6}, {BK, 7, 7}},
     {2, 4},
     {}},
    {"rook pinned along a file moves along it and may take the pinner",
     {{WK, 2, 2}, {WR, 2, 4}, {BR, 2, 6}, {BK, 7, 7}},
     {2, 4},
     {{2, 3}, {2, 5}, {2, 6}}},
    {"bishop pinned along a diagonal moves along it",
     {{WK, 1, 1}, {WB, 3, 3}, {BB, 5, 5}, {BK, 7, 7}},
     {3, 3},
     {{2, 2}, {4, 4}, {5, 5}}},
    // Answers to check.
    {"rook check: the queen blocks or takes", kRookChecks, {5, 3}, {{2, 3}, {2, 6}}},
    {"rook check: the bishop blocks", kRookChecks, {6, 0}, {{2, 4}}},
    {"rook check: a knight that can do neither has no square", kRookChecks, {6, 1}, {}},
    {"knight check: a rook may only take the knight",
     {{WK, 2, 2}, {BN, 3, 4}, {WR, 3, 0}, {WB, 5, 0}, {BK, 7, 7}},
     {3, 0},
     {{3, 4}}},
    {"knight check: a bishop that cannot take it has no square",
     {{WK, 2, 2}, {BN, 3, 4}, {WR, 3, 0}, {WB, 5, 0}, {BK, 7, 7}},
     {5, 0},
     {}},
    {"pawn check: a knight may take the pawn",
     {{WK, 2, 2}, {BP, 3, 3}, {WN, 1, 2}, {BK, 7, 7}},
     {1, 2},
     {{3, 3}}},
    {"double check: the queen has no square", kDoubleCheck, {5, 3}, {}},
    // Castling.
    {"king castles out of check along both edges",
     {{WK, 0, 0}, {WR, 0, 3}, {WR, 3, 0}, {BB, 4, 4}, {BK, 7, 7}},
     {0, 0},
     {{0, 1}, {1, 0}, {0, 2}, {2, 0}}},
    {"king castles across an attacked square",
     {{WK, 0, 0}, {WR, 0, 3}, {BR, 5, 1}, {BK, 7, 7}},
     {0, 0},
     {{1, 0}, {0, 2}}},
    {"no castling onto an attacked square",
     {{WK, 0, 0}, {WR, 0, 3}, {BB, 3, 5}, {BK, 7, 7}},
     {0, 0},
     {{0, 1}, {1, 0}, {1, 1}}},
    {"no castling that opens the king's file to a rook",
     {{WK, 0, 0}, {WR, 0, 3}, {BR, 0, 6}, {BK, 7, 7}},
     {0, 0},
     {{0, 1}, {1, 0}, {1, 1}}},
    {"no castling that opens the king's row to a queen",
     {{WK, 0, 0}, {WR, 3, 0}, {BQ, 6, 0}, {BK, 7, 7}},
     {0, 0},
     {{0, 1}, {1, 0}, {1, 1}}},
};

TEST_F(SelectionTest, TouchSelectsThePieceAndMarksItsLegalSquares) {
  for (const TouchCase& c : kTouchCases) {
    SCOPED_TRACE(c.name);
    FreshWorld();
    auto& gm = Position(c.position);
    const auto [x, y] = c.touched;
    ChessPiece* piece = gm.board.m_Piece[x][y];
    ASSERT_NE(piece, nullptr);
    const std::string before = Dump(gm);

    TouchSquare(x, y);

    EXPECT_EQ(gm.board.m_SelectedPiece, piece);
    EXPECT_EQ(Show(Marked(gm.board.allowedMoves)), Show(c.legal));
    EXPECT_EQ(Show(ShownMarkers()), Show(c.legal));
    const engine::GameObject* selected = Highlights().m_SelectedMarker.get();
    ASSERT_NE(selected, nullptr) << "a piece without a square keeps its own marker";
    EXPECT_TRUE(engine::Approximately(selected->transform().position(), MarkerAt(x, y)));
    EXPECT_EQ(Dump(gm), before) << "the legality trials put everything back";
    EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
  }
}

// Offline a touch never selects in black's turn, so black's squares are asked of
// the same filters directly.
TEST_F(SelectionTest, BlackLegalSquaresFollowTheSameFilters) {
  const TouchCase cases[] = {
      {"king keeps off a white pawn's capture squares",
       {{WK, 0, 0}, {WP, 3, 3}, {BK, 5, 5}},
       {5, 5},
       {{4, 5}, {4, 6}, {5, 4}, {5, 6}, {6, 4}, {6, 5}, {6, 6}}},
      {"king castles along its row",
       {{WK, 0, 0}, {BR, 4, 7}, {BK, 7, 7}},
       {7, 7},
       {{6, 6}, {6, 7}, {7, 6}, {5, 7}}},
      {"no castling that opens the king's file to a rook",
       {{WK, 0, 0}, {WR, 7, 1}, {BR, 7, 4}, {BK, 7, 7}},
       {7, 7},
       {{6, 6}, {6, 7}, {7, 6}}},
      {"rook pinned along a file",
       {{WK, 0, 0}, {WR, 7, 2}, {BR, 7, 5}, {BK, 7, 7}},
       {7, 5},
       {{7, 6}, {7, 4}, {7, 3}, {7, 2}}},
  };
  for (const TouchCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshWorld();
    auto& gm = Position(c.position);
    TurnManager::CurrentTurn() = PieceType::Black;
    ChessPiece* piece = gm.board.m_Piece[c.touched.first][c.touched.second];
    ASSERT_NE(piece, nullptr);
    const std::string before = Dump(gm);
    EXPECT_EQ(Show(Marked(gm.legality.LegalSquares(*piece))), Show(c.legal));
    EXPECT_EQ(Dump(gm), before);
  }
}

TEST_F(SelectionTest, SelectingEveryWhitePieceOfTheSetUpLeavesTheBoardAlone) {
  auto& gm = OpenMatch();
  const std::string before = Dump(gm);
  const std::vector<ChessPiece*> white(gm.board.m_ActivePieces.begin(),
                                       gm.board.m_ActivePieces.begin() + 16);
  for (ChessPiece* p : white) {
    SCOPED_TRACE(testing::Message() << "piece on " << p->currentX << "," << p->currentY);
    TouchSquare(p->currentX, p->currentY);
    ASSERT_EQ(gm.board.m_SelectedPiece, p);
    EXPECT_EQ(Dump(gm), before);
    TouchSquare(7, 0);  // no white piece can reach it: drops the selection
    ASSERT_EQ(gm.board.m_SelectedPiece, nullptr);
  }
  EXPECT_EQ(Dump(gm), before);
}

// --- Touches that select nothing ---------------------------------------------

TEST_F(SelectionTest, TouchesThatSelectNothing) {
  struct Case {
    const char* name;
    PieceType toMove;
    Square touched;
  };
  const Case cases[] = {
      {"an empty square", PieceType::White, {5, 1}},
      {"a black piece in white's turn", PieceType::White, {4, 4}},
      {"a black piece in black's turn", PieceType::Black, {4, 4}},
      {"a white piece in black's turn", PieceType::Black, {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshWorld();
    auto& gm = OpenMatch();
    TurnManager::CurrentTurn() = c.toMove;
    const std::string before = Dump(gm);
    TouchSquare(c.touched.first, c.touched.second);
    EXPECT_EQ(gm.selectionX, c.touched.first) << "the touch did reach the board";
    EXPECT_EQ(gm.selectionY, c.touched.second);
    EXPECT_EQ(gm.board.m_SelectedPiece, nullptr);
    EXPECT_EQ(Highlights().m_SelectedMarker.get(), nullptr);
    EXPECT_TRUE(ShownMarkers().empty());
    EXPECT_EQ(Dump(gm), before);
    EXPECT_EQ(TurnManager::CurrentTurn(), c.toMove);
  }
}

TEST_F(SelectionTest, ATouchOffTheBoardChangesNothing) {
  auto& gm = OpenMatch();
  TouchScreen({1, 1});
  EXPECT_EQ(gm.selectionX, -1);
  EXPECT_EQ(gm.selectionY, -1);
  EXPECT_EQ(gm.board.m_SelectedPiece, nullptr);

  // With a piece selected, a miss neither moves it nor drops the selection.
  TouchSquare(3, 3);
  ASSERT_EQ(gm.board.m_SelectedPiece, gm.board.m_Piece[3][3]);
  const Squares shown = ShownMarkers();
  const std::string before = Dump(gm);
  TouchScreen({1, 1});
  EXPECT_EQ(gm.selectionX, -1);
  EXPECT_EQ(gm.board.m_SelectedPiece, gm.board.m_Piece[3][3]);
  EXPECT_EQ(ShownMarkers(), shown);
  EXPECT_NE(Highlights().m_SelectedMarker.get(), nullptr);
  EXPECT_EQ(Dump(gm), before);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
}

TEST_F(SelectionTest, EverySquareIsReachedThroughEitherEnvironmentsCamera) {
  for (const char* table : {"tavern", "park"}) {
    SCOPED_TRACE(table);
    FreshWorld();
    prefs->SetString("TableType", table);
    auto& gm = OpenMatch();
    ClearBoard(gm);  // nothing to select, so no touch can start a move
    TiltDownOntoTheBoard();
    for (int x = 0; x < 8; ++x) {
      for (int y = 0; y < 8; ++y) {
        TouchSquare(x, y);
        EXPECT_EQ(gm.selectionX, x) << "square " << x << "," << y;
        EXPECT_EQ(gm.selectionY, y) << "square " << x << "," << y;
      }
    }
  }
}

// A plane wider than the board (scene data may be laid out that way) gives hit
// points past the last row and column: they are no square.
TEST_F(SelectionTest, AHitBeyondTheLastRowOrColumnIsNoSquare) {
  auto& gm = OpenMatch();
  engine::GameObject* plane = engine->Find("ChessPlane");
  ASSERT_NE(plane, nullptr);
  auto* collider = plane->GetComponent<engine::BoxCollider>();
  ASSERT_NE(collider, nullptr);
  collider->size = {10, 0.1f, 10};
  const engine::Camera* camera = engine::Camera::main(*engine);
  ASSERT_NE(camera, nullptr);
  const auto screen = [&](engine::Vector3 world) {
    const auto p = camera->WorldToScreenPoint(world);
    return engine::Vector2{p.x, p.y};
  };
  for (const engine::Vector3 world :
       {engine::Vector3{8.5f, 0, 4.5f}, {3.5f, 0, 8.5f}, {8.5f, 0, 8.5f}}) {
    SCOPED_TRACE(testing::Message() << world.x << "," << world.z);
    TouchScreen(screen(world));
    EXPECT_EQ(gm.selectionX, -1);
    EXPECT_EQ(gm.selectionY, -1);
    EXPECT_EQ(gm.board.m_SelectedPiece, nullptr);
  }
  TouchScreen(screen({7.5f, 0, 3.5f}));  // the widened plane still maps the board itself
  EXPECT_EQ(gm.selectionX, 7);
  EXPECT_EQ(gm.selectionY, 3);
  EXPECT_EQ(gm.board.m_SelectedPiece, nullptr) << "black's pawn";
}

// --- After a selection --------------------------------------------------------

TEST_F(SelectionTest, ATouchOnASquareNotAllowedDropsTheSelection) {
  struct Case {
    const char* name;
    Square touched;
  };
  // The pawn on (3, 3) may go to (3, 4), (3, 5), (4, 3), (5, 3) or take on (4, 4).
  const Case cases[] = {
      {"an empty square out of reach", {7, 0}},
      {"another white piece", {0, 0}},
      {"a black piece out of reach", {7, 7}},
      {"the selected piece's own square", {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshWorld();
    auto& gm = OpenMatch();
    const std::string before = Dump(gm);
    TouchSquare(3, 3);
    ASSERT_EQ(Show(ShownMarkers()), Show({{3, 4}, {3, 5}, {4, 3}, {5, 3}, {4, 4}}));

    TouchSquare(c.touched.first, c.touched.second);
    EXPECT_EQ(gm.board.m_SelectedPiece, nullptr);
    EXPECT_TRUE(ShownMarkers().empty());
    EXPECT_EQ(Highlights().m_SelectedMarker.get(), nullptr);
    EXPECT_EQ(Dump(gm), before) << "nothing moved";
    EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
    EXPECT_TRUE(gm.AllMoves.empty());

    // The touch after that selects anew, whatever it lands on.
    TouchSquare(0, 4);
    EXPECT_EQ(gm.board.m_SelectedPiece, gm.board.m_Piece[0][4]);
  }
}

TEST_F(SelectionTest, MarkersComeFromAPoolThatOnlyGrows) {
  auto& gm = Position({{WK, 0, 0}, {WR, 3, 3}, {BK, 7, 7}});
  TouchSquare(3, 3);
  Squares rook;
  for (int i = 0; i < 8; ++i) {
    if (i != 3) {
      rook.insert({i, 3});
      rook.insert({3, i});
    }
  }
  ASSERT_EQ(Show(ShownMarkers()), Show(rook));
  const std::vector<engine::GameObject*> pool = Highlights().highlights;
  EXPECT_EQ(pool.size(), 14u) << "one marker per allowed square";

  TouchSquare(7, 7);  // not allowed: drops the rook
  EXPECT_EQ(HiddenMarkers(), 14);
  TouchSquare(0, 0);  // the king: three squares
  EXPECT_EQ(gm.board.m_SelectedPiece, gm.board.m_WhiteKing);
  EXPECT_EQ(Show(ShownMarkers()), Show({{0, 1}, {1, 0}, {1, 1}}));
  EXPECT_EQ(Highlights().highlights, pool) << "the same markers, none created or destroyed";
  EXPECT_EQ(HiddenMarkers(), 11);
  const engine::GameObject* selected = Highlights().m_SelectedMarker.get();
  ASSERT_NE(selected, nullptr);
  EXPECT_TRUE(engine::Approximately(selected->transform().position(), MarkerAt(0, 0)));

  TouchSquare(5, 5);  // drops the king
  TouchSquare(3, 3);  // the rook again: the pool covers it
  EXPECT_EQ(Show(ShownMarkers()), Show(rook));
  EXPECT_EQ(Highlights().highlights, pool);
}

// --- The debug overlay --------------------------------------------------------

TEST_F(SelectionTest, DebugLinesDrawTheGridAndACrossOnTheTouchedSquare) {
  OpenMatch();
  using L = struct engine::DebugLines::Line;
  const auto& lines = engine->debugLines();

  TouchSquare(2, 5);
  EXPECT_TRUE(lines.lines().empty()) << "nothing is recorded while debug lines are off";

  engine->debugLines().enabled = true;
  TouchSquare(2, 5);
  const engine::Color red{1, 0, 0, 1};
  std::vector<L> grid;
  std::vector<L> cross;
  for (const L& l : lines.lines()) {
    (l.color == red ? cross : grid).push_back(l);
  }
  ASSERT_EQ(grid.size(), 18u);
  ASSERT_EQ(cross.size(), 2u);
  int alongZ = 0;
  int alongX = 0;
  for (const L& l : grid) {
    if (l.from.x == l.to.x && l.from.z == 0 && l.to.z == 8) {
      EXPECT_EQ(l.from.x, static_cast<float>(alongZ++));
    } else if (l.from.z == l.to.z && l.from.x == 0 && l.to.x == 8) {
      EXPECT_EQ(l.from.z, static_cast<float>(alongX++));
    } else {
      ADD_FAILURE() << "stray line";
    }
  }
  EXPECT_EQ(alongZ, 9);
  EXPECT_EQ(alongX, 9);
  // The cross joins opposite corners of square (2, 5), whichever way each line runs.
  const auto joins = [](const L& l, engine::Vector3 a, engine::Vector3 b) {
    return (engine::Approximately(l.from, a) && engine::Approximately(l.to, b)) ||
           (engine::Approximately(l.from, b) && engine::Approximately(l.to, a));
  };
  const auto diagonal = [&](engine::Vector3 a, engine::Vector3 b) {
    return std::ranges::count_if(cross, [&](const L& l) { return joins(l, a, b); });
  };
  EXPECT_EQ(diagonal({2, 0, 5}, {3, 0, 6}), 1);
  EXPECT_EQ(diagonal({2, 0, 6}, {3, 0, 5}), 1);

  TouchScreen({1, 1});
  EXPECT_EQ(lines.lines().size(), 18u) << "no cross when the touch misses the board";
}

}  // namespace
