#include <array>
#include <random>
#include <tuple>

#include "match/MoveLegality.h"
#include "rules/BoardFixture.h"

namespace {

// Everything a legality query may touch for the length of one call.
struct Snapshot {
  std::array<std::array<ChessPiece*, 8>, 8> grid{};
  std::vector<std::tuple<const ChessPiece*, int, int>> positions;
  std::vector<ChessPiece*> active;
  ChessPiece* whiteKing = nullptr;
  ChessPiece* blackKing = nullptr;
  ChessPiece* selected = nullptr;
};

// The rook castling takes along, as a move carries it out.
struct RookRoute {
  int kingX, kingY, fromX, fromY, toX, toY;
};
constexpr std::array<RookRoute, 4> kRookRoutes{{
    {0, 2, 0, 3, 0, 1},
    {2, 0, 3, 0, 1, 0},
    {7, 5, 7, 4, 7, 6},
    {5, 7, 4, 7, 6, 7},
}};

class MoveLegalityTest : public BoardFixture {
 protected:
  void Setup(const std::vector<Spot>& spots, PieceType toMove) {
    Reset();
    turn = toMove;
    PlaceAll(spots);
  }

  Snapshot Take() const {
    Snapshot s;
    s.grid = board.m_Piece;
    for (const auto& piece : owned) {
      s.positions.emplace_back(piece.get(), piece->currentX, piece->currentY);
    }
    s.active = board.m_ActivePieces;
    s.whiteKing = board.m_WhiteKing;
    s.blackKing = board.m_BlackKing;
    s.selected = board.m_SelectedPiece;
    return s;
  }

  void ExpectUnchanged(const Snapshot& before, const char* query) const {
    SCOPED_TRACE(query);
    const Snapshot now = Take();
    EXPECT_EQ(now.grid, before.grid);
    EXPECT_EQ(now.positions, before.positions);
    EXPECT_EQ(now.active, before.active);
    EXPECT_EQ(now.whiteKing, before.whiteKing);
    EXPECT_EQ(now.blackKing, before.blackKing);
    EXPECT_EQ(now.selected, before.selected);
  }

  // The king to move's squares after the safety filter, which must clear the
  // grid it is handed and put the board back.
  Squares KingSquares() {
    const Snapshot before = Take();
    MoveGrid grid = board.KingToMove()->PossibleMove(false);
    MoveGrid& answer = legality.PossibleKingMove(grid);
    EXPECT_EQ(&answer, &grid);
    ExpectUnchanged(before, "PossibleKingMove");
    return Marked(grid);
  }

  Squares Legal(ChessPiece& piece) {
    const Snapshot before = Take();
    const MoveGrid grid = legality.LegalSquares(piece);
    ExpectUnchanged(before, "LegalSquares");
    return Marked(grid);
  }

  static const RookRoute* CastlingRoute(const ChessPiece& piece, int x, int y) {
    const auto* king = dynamic_cast<const King*>(&piece);
    if (king == nullptr || king->isMove) {
      return nullptr;
    }
    for (const RookRoute& r : kRookRoutes) {
      if (r.kingX == x && r.kingY == y) {
        return &r;
      }
    }
    return nullptr;
  }

  // Plays piece to (x, y) on the grid, asks whether any enemy piece's squares then
  // hold the mover's king, and takes the move back.
  bool MoveLeavesKingAttacked(ChessPiece& piece, int x, int y) {
    ChessPiece* const target = board.m_Piece[x][y];
    const int fromX = piece.currentX;
    const int fromY = piece.currentY;
    const RookRoute* route = CastlingRoute(piece, x, y);
    ChessPiece* rook = route ? board.m_Piece[route->fromX][route->fromY] : nullptr;
    board.m_Piece[fromX][fromY] = nullptr;
    board.m_Piece[x][y] = &piece;
    piece.SetPosition(x, y);
    if (rook != nullptr) {
      board.m_Piece[route->fromX][route->fromY] = nullptr;
      board.m_Piece[route->toX][route->toY] = rook;
      rook->SetPosition(route->toX, route->toY);
    }
    const ChessPiece* king = board.KingToMove();
    bool attacked = false;
    for (ChessPiece* enemy : board.m_ActivePieces) {
      if (enemy != target && enemy->m_PieceType != turn &&
          enemy->PossibleMove(false)(king->currentX, king->currentY)) {
        attacked = true;
      }
    }
    if (rook != nullptr) {
      board.m_Piece[route->toX][route->toY] = nullptr;
      board.m_Piece[route->fromX][route->fromY] = rook;
      rook->SetPosition(route->fromX, route->fromY);
    }
    piece.SetPosition(fromX, fromY);
    board.m_Piece[fromX][fromY] = &piece;
    board.m_Piece[x][y] = target;
    return attacked;
  }

  // Carries a move out as the match does: capture, castling rook, moved flags,
  // the pawn's choice of axis, promotion to a queen; then passes the turn.
  void Play(ChessPiece& piece, int x, int y) {
    if (ChessPiece* target = board.m_Piece[x][y]) {
      std::erase(board.m_ActivePieces, target);
    }
    if (const RookRoute* route = CastlingRoute(piece, x, y)) {
      if (auto* rook = dynamic_cast<Rook*>(board.m_Piece[route->fromX][route->fromY])) {
        board.m_Piece[route->fromX][route->fromY] = nullptr;
        board.m_Piece[route->toX][route->toY] = rook;
        rook->SetPosition(route->toX, route->toY);
      }
    }
    if (auto* king = dynamic_cast<King*>(&piece)) {
      king->isMove = true;
    }
    if (auto* rook = dynamic_cast<Rook*>(&piece)) {
      rook->isMove = true;
    }
    auto* pawn = dynamic_cast<Pawn*>(&piece);
    if (pawn != nullptr && !pawn->DirectionConfirmed &&
        (x == pawn->currentX || y == pawn->currentY)) {
      pawn->DirectionConfirmed = true;
      if (pawn->m_PieceType == B) {
        pawn->left = x < pawn->currentX;
        pawn->down = !pawn->left;
      } else {
        pawn->right = x > pawn->currentX;
        pawn->up = !pawn->right;
      }
    }
    board.m_Piece[piece.currentX][piece.currentY] = nullptr;
    board.m_Piece[x][y] = &piece;
    piece.SetPosition(x, y);
    const bool lastLine =
        pawn != nullptr && (pawn->m_PieceType == W ? (x == 7 || y == 7) : (x == 0 || y == 0));
    if (lastLine) {
      std::erase(board.m_ActivePieces, &piece);
      Place<Queen>(piece.m_PieceType, x, y);
    }
    turn = Opposite(turn);
  }

  MoveLegality legality{board};
};

struct KingCase {
  const char* name;
  std::vector<Spot> spots;
  PieceType toMove;
  Squares expected;
};

TEST_F(MoveLegalityTest, KingAvoidsAttackedSquares) {
  const std::vector<KingCase> cases = {
      {"takes the undefended knight, not the one a pawn defends, nor knights' squares",
       {{'K', W, 3, 3}, {'N', B, 4, 4}, {'P', B, 5, 5}, {'N', B, 2, 4}, {'K', B, 7, 7}},
       W,
       {{2, 2}, {2, 4}, {3, 4}, {4, 2}}},
      {"cannot step back along the checking rook's file",
       {{'K', W, 2, 2}, {'R', B, 2, 6}, {'K', B, 7, 7}},
       W,
       {{1, 1}, {1, 2}, {1, 3}, {3, 1}, {3, 2}, {3, 3}}},
      {"cannot step onto a rook's file beside it",
       {{'K', W, 2, 2}, {'R', B, 3, 6}, {'K', B, 7, 7}},
       W,
       {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}}},
      {"keeps off the enemy king's squares",
       {{'K', W, 2, 2}, {'K', B, 4, 2}},
       W,
       {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}}},
      {"a pawn's capture square is attacked, its step square is not",
       {{'K', B, 4, 5}, {'P', W, 3, 3}, {'K', W, 0, 0}},
       B,
       {{3, 4}, {3, 5}, {3, 6}, {4, 6}, {5, 4}, {5, 5}, {5, 6}}},
  };
  for (const KingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Setup(c.spots, c.toMove);
    EXPECT_EQ(KingSquares(), c.expected);
  }
}

TEST_F(MoveLegalityTest, CastlingSquares) {
  const std::vector<KingCase> cases = {
      {"out of check, onto a safe square",
       {{'K', W, 0, 0}, {'R', W, 0, 3}, {'R', B, 5, 0}, {'K', B, 7, 7}},
       W,
       {{0, 1}, {0, 2}, {1, 1}}},
      {"across an attacked square",
       {{'K', W, 0, 0}, {'R', W, 0, 3}, {'R', B, 5, 1}, {'K', B, 7, 7}},
       W,
       {{0, 2}, {1, 0}}},
      {"not onto an attacked square",
       {{'K', W, 0, 0}, {'R', W, 0, 3}, {'R', B, 5, 2}, {'K', B, 7, 7}},
       W,
       {{0, 1}, {1, 0}, {1, 1}}},
      {"up the file, nothing behind the rook",
       {{'K', W, 0, 0}, {'R', W, 0, 3}, {'K', B, 7, 7}},
       W,
       {{0, 1}, {0, 2}, {1, 0}, {1, 1}}},
      {"not up the file when the rook's move opens it to a rook",
       {{'K', W, 0, 0}, {'R', W, 0, 3}, {'R', B, 0, 6}, {'K', B, 7, 7}},
       W,
       {{0, 1}, {1, 0}, {1, 1}}},
      {"a bishop behind the rook does not look down the file",
       {{'K', W, 0, 0}, {'R', W, 0, 3}, {'B', B, 0, 6}, {'K', B, 7, 7}},
       W,
       {{0, 1}, {0, 2}, {1, 0}, {1, 1}}},
      {"along the row, nothing behind the rook",
       {{'K', W, 0, 0}, {'R', W, 3, 0}, {'K', B, 7, 7}},
       W,
       {{0, 1}, {1, 0}, {1, 1}, {2, 0}}},
      {"not along the row when it opens to a queen",
       {{'K', W, 0, 0}, {'R', W, 3, 0}, {'Q', B, 6, 0}, {'K', B, 7, 7}},
       W,
       {{0, 1}, {1, 0}, {1, 1}}},
      {"black down the file, nothing behind the rook",
       {{'K', B, 7, 7}, {'R', B, 7, 4}, {'K', W, 0, 0}},
       B,
       {{6, 6}, {6, 7}, {7, 6}, {7, 5}}},
      {"black not down the file when it opens to a rook",
       {{'K', B, 7, 7}, {'R', B, 7, 4}, {'R', W, 7, 0}, {'K', W, 0, 0}},
       B,
       {{6, 6}, {6, 7}, {7, 6}}},
      {"black along the row, nothing behind the rook",
       {{'K', B, 7, 7}, {'R', B, 4, 7}, {'K', W, 0, 0}},
       B,
       {{6, 6}, {6, 7}, {7, 6}, {5, 7}}},
      {"black not along the row when it opens to a queen",
       {{'K', B, 7, 7}, {'R', B, 4, 7}, {'Q', W, 0, 7}, {'K', W, 0, 0}},
       B,
       {{6, 6}, {6, 7}, {7, 6}}},
  };
  for (const KingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Setup(c.spots, c.toMove);
    EXPECT_EQ(KingSquares(), c.expected);
  }
}

TEST_F(MoveLegalityTest, CastlingTrialPutsTheRookBack) {
  Setup({{'K', W, 0, 0}, {'R', W, 0, 3}, {'R', B, 0, 6}, {'K', B, 7, 7}}, W);
  Rook* rook = At<Rook>(0, 3);
  MoveGrid grid = Grid({{0, 2}});
  legality.PossibleKingMove(grid);
  EXPECT_FALSE(grid.Any());
  EXPECT_EQ(board.m_Piece[0][3], rook);
  EXPECT_EQ(board.m_Piece[0][1], nullptr);
  EXPECT_EQ(board.m_Piece[0][2], nullptr);
  EXPECT_EQ(std::pair(rook->currentX, rook->currentY), std::pair(0, 3));
}

struct PieceCase {
  const char* name;
  std::vector<Spot> spots;  // the first is the piece asked about
  bool restricted;          // the pin and check filter answers a grid
  Squares expected;
};

TEST_F(MoveLegalityTest, PinsAndChecksRestrictOtherPieces) {
  const std::vector<Spot> rookChecks = {{'K', W, 0, 0}, {'R', B, 0, 4}, {'K', B, 7, 7}};
  const std::vector<Spot> knightChecks = {{'K', W, 0, 0}, {'N', B, 1, 2}, {'K', B, 7, 7}};
  const std::vector<Spot> pawnChecks = {{'K', W, 0, 0}, {'P', B, 1, 1}, {'K', B, 7, 7}};
  const auto with = [](Spot piece, std::vector<Spot> rest) {
    rest.insert(rest.begin(), piece);
    return rest;
  };
  const std::vector<PieceCase> cases = {
      {"a bishop pinned by a rook cannot move",
       {{'B', W, 0, 3}, {'K', W, 0, 0}, {'R', B, 0, 6}, {'K', B, 7, 7}},
       true,
       {}},
      {"a rook pinned on its file moves along it and may take the pinner",
       {{'R', W, 0, 3}, {'K', W, 0, 0}, {'R', B, 0, 6}, {'K', B, 7, 7}},
       true,
       {{0, 1}, {0, 2}, {0, 4}, {0, 5}, {0, 6}}},
      {"a queen pinned on a diagonal keeps the diagonal",
       {{'Q', W, 3, 3}, {'K', W, 1, 1}, {'B', B, 6, 6}, {'K', B, 7, 7}},
       true,
       {{2, 2}, {4, 4}, {5, 5}, {6, 6}}},
      {"a piece off the pinning line is free",
       {{'N', W, 3, 4}, {'K', W, 0, 0}, {'B', W, 0, 3}, {'R', B, 0, 6}, {'K', B, 7, 7}},
       false,
       {{2, 6}, {4, 6}, {5, 5}, {5, 3}, {1, 5}, {1, 3}, {2, 2}, {4, 2}}},
      {"with a second piece on the line neither is pinned",
       {{'B', W, 0, 2}, {'N', W, 0, 3}, {'K', W, 0, 0}, {'R', B, 0, 6}, {'K', B, 7, 7}},
       false,
       {{1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}, {1, 1}, {2, 0}}},
      {"rook's check: a knight blocks or captures",
       with({'N', W, 2, 3}, rookChecks),
       true,
       {{0, 2}, {0, 4}}},
      {"rook's check: a rook blocks", with({'R', W, 3, 2}, rookChecks), true, {{0, 2}}},
      {"rook's check: a bishop blocks on either square it reaches",
       with({'B', W, 1, 2}, rookChecks),
       true,
       {{0, 1}, {0, 3}}},
      {"knight's check: a rook captures it", with({'R', W, 5, 2}, knightChecks), true, {{1, 2}}},
      {"knight's check: a pawn captures it", with({'P', W, 0, 1}, knightChecks), true, {{1, 2}}},
      {"knight's check: a bishop that cannot reach it stays",
       with({'B', W, 3, 1}, knightChecks),
       true,
       {}},
      {"pawn's check: a rook captures it", with({'R', W, 1, 5}, pawnChecks), true, {{1, 1}}},
      {"pawn's check: a knight that cannot reach it stays",
       with({'N', W, 3, 3}, pawnChecks),
       true,
       {}},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Setup(c.spots, W);
    ChessPiece* piece = At(c.spots[0].x, c.spots[0].y);
    const MoveGrid own = piece->PossibleMove(false);
    const Snapshot before = Take();
    const MaybeGrid answer = legality.M_AllowedMovesInPotentialAttack(*piece, own);
    ExpectUnchanged(before, "M_AllowedMovesInPotentialAttack");
    ASSERT_EQ(answer.has_value(), c.restricted);
    if (answer) {
      EXPECT_EQ(Marked(*answer), c.expected);
    }
    EXPECT_EQ(Legal(*piece), c.expected);
  }
}

TEST_F(MoveLegalityTest, DoubleCheckLeavesOnlyTheKing) {
  // With the bishop the king is attacked twice; without it once, by the rook.
  const std::vector<Spot> position = {{'K', W, 0, 0}, {'R', B, 0, 5}, {'K', B, 7, 7},
                                      {'R', W, 2, 4}, {'N', W, 2, 3}, {'Q', W, 3, 5}};
  const std::vector<std::pair<Spot, Squares>> singleCheck = {
      {{'R', W, 2, 4}, {{0, 4}}},
      {{'N', W, 2, 3}, {{0, 2}, {0, 4}}},
      {{'Q', W, 3, 5}, {{0, 5}}},
  };
  Setup(position, W);
  for (const auto& [spot, expected] : singleCheck) {
    SCOPED_TRACE(spot.kind);
    EXPECT_EQ(Legal(*At(spot.x, spot.y)), expected);
  }

  std::vector<Spot> doubled = position;
  doubled.push_back({'B', B, 4, 4});
  Setup(doubled, W);
  for (const auto& [spot, expected] : singleCheck) {
    SCOPED_TRACE(spot.kind);
    ChessPiece* piece = At(spot.x, spot.y);
    const MaybeGrid answer =
        legality.M_AllowedMovesInPotentialAttack(*piece, piece->PossibleMove(false));
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->Any());
  }
  EXPECT_EQ(KingSquares(), (Squares{{1, 0}}));
}

TEST_F(MoveLegalityTest, DrawWhenTheSideToMoveHasOnlyItsKing) {
  const struct {
    const char* name;
    std::vector<Spot> spots;
    PieceType toMove;
    bool draw;
  } cases[] = {
      {"white's king alone", {{'K', W, 0, 0}, {'K', B, 7, 7}, {'P', B, 5, 5}}, W, true},
      {"white still has a pawn", {{'K', W, 0, 0}, {'P', W, 1, 1}, {'K', B, 7, 7}}, W, false},
      {"only the side to move counts", {{'K', W, 0, 0}, {'P', W, 1, 1}, {'K', B, 7, 7}}, B, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Setup(c.spots, c.toMove);
    EXPECT_EQ(legality.M_Draw(), c.draw);
  }
}

TEST_F(MoveLegalityTest, MoveSearchFindsTheFirstPieceWithASquare) {
  // The white king is boxed in by the queen without being in check.
  const std::vector<Spot> boxedIn = {{'K', W, 0, 0}, {'Q', B, 1, 2}, {'K', B, 7, 7}};
  Setup(boxedIn, W);
  board.allowedMoves = Grid({{5, 5}});
  EXPECT_FALSE(legality.SideToMoveHasAMove());
  EXPECT_FALSE(board.allowedMoves.Any()) << "the king's empty grid was the last tested";

  std::vector<Spot> withPieces = boxedIn;
  withPieces.push_back({'R', W, 4, 6});
  withPieces.push_back({'N', W, 6, 0});
  Setup(withPieces, W);
  EXPECT_TRUE(legality.SideToMoveHasAMove());
  EXPECT_EQ(board.allowedMoves, At(4, 6)->PossibleMove(false));

  // Mate: the queen is defended, and the knight can neither take nor block it.
  Setup({{'K', W, 0, 0}, {'Q', B, 1, 1}, {'R', B, 7, 1}, {'K', B, 7, 7}, {'N', W, 5, 5}}, W);
  EXPECT_FALSE(legality.SideToMoveHasAMove());
}

// Over positions from a seeded random game from the corner set-up: no query
// leaves a trace on the board, and no offered move leaves the mover's king where
// an enemy piece could take it.
TEST_F(MoveLegalityTest, QueriesRestoreTheBoardAndOfferOnlySafeMoves) {
  std::mt19937 random(20240611u);
  int positions = 0;
  for (int game = 0; game < 12; ++game) {
    Reset();
    PlaceStartingPosition();
    for (int ply = 0; ply < 100; ++ply) {
      SCOPED_TRACE(testing::Message() << "game " << game << " ply " << ply);
      std::vector<std::pair<ChessPiece*, std::pair<int, int>>> moves;
      const std::vector<ChessPiece*> pieces = board.m_ActivePieces;
      for (ChessPiece* piece : pieces) {
        if (piece->m_PieceType != turn) {
          continue;
        }
        Squares legal;
        for (ChessPiece* selected : {static_cast<ChessPiece*>(nullptr), piece}) {
          board.m_SelectedPiece = selected;
          legal = Legal(*piece);
          const Snapshot before = Take();
          MoveGrid own = piece->PossibleMove(false);
          if (piece == board.KingToMove()) {
            legality.PossibleKingMove(own);
            ExpectUnchanged(before, "PossibleKingMove");
          } else {
            legality.M_AllowedMovesInPotentialAttack(*piece, own);
            ExpectUnchanged(before, "M_AllowedMovesInPotentialAttack");
          }
        }
        board.m_SelectedPiece = nullptr;
        for (const auto& [x, y] : legal) {
          EXPECT_FALSE(MoveLeavesKingAttacked(*piece, x, y))
              << static_cast<int>(piece->m_CharacterType) << " (" << piece->currentX << ", "
              << piece->currentY << ") to (" << x << ", " << y << ")";
          moves.push_back({piece, {x, y}});
        }
      }

      const Snapshot before = Take();
      const bool hasMove = legality.SideToMoveHasAMove();
      const bool draw = legality.M_Draw();
      ExpectUnchanged(before, "SideToMoveHasAMove and M_Draw");
      EXPECT_EQ(hasMove, !moves.empty());
      if (!hasMove || draw) {
        break;
      }
      ++positions;
      const auto& [piece, square] = moves[random() % moves.size()];
      Play(*piece, square.first, square.second);
    }
  }
  EXPECT_GT(positions, 300) << "the walks ended too early to cover many positions";
}

}  // namespace
