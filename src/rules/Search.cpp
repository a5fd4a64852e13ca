#include "rules/Search.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "rules/Attacks.h"
#include "rules/Evaluation.h"
#include "rules/MoveGenerator.h"

namespace rules {
namespace {

constexpr int kInfinity = kMateScore + 1;
constexpr int kMaxDepth = 64;
constexpr int kAspiration = 30;
constexpr std::uint64_t kCheckEvery = 1024;  // nodes between looks at the clock and the stop flag

bool NoMove(Move m) {
  return m.from == m.to;
}

// Mate scores are stored relative to the node, read back relative to the root.
int ToTable(int score, int ply) {
  if (score > kMateScore - kMaxPly) {
    return score + ply;
  }
  if (score < -kMateScore + kMaxPly) {
    return score - ply;
  }
  return score;
}
int FromTable(int score, int ply) {
  if (score > kMateScore - kMaxPly) {
    return score - ply;
  }
  if (score < -kMateScore + kMaxPly) {
    return score + ply;
  }
  return score;
}

// Late-move reductions by depth and by how many moves came before.
struct Reductions {
  Reductions() {
    for (int d = 0; d < 64; ++d) {
      for (int n = 0; n < 64; ++n) {
        table[d][n] =
            d == 0 || n == 0 ? 0 : static_cast<int>(0.75 + std::log(d) * std::log(n) / 2.25);
      }
    }
  }
  int operator()(int depth, int moveNumber) const {
    return table[std::min(depth, 63)][std::min(moveNumber, 63)];
  }
  int table[64][64];
};
const Reductions kReductions;

// Whether the side to move has a move left the way the match asks it, given
// its legal moves: the match looks through the piece that moved last.
bool HasMove(const Position& p, const MoveList& moves) {
  if (moves.empty()) {
    return false;
  }
  return !MoveGenerator::LastMoverMatters(p) || MoveGenerator::HasMoveLookingThroughLastMover(p);
}

bool BareKing(const Position& p) {
  return Count(p.Pieces(p.SideToMove())) == 1;
}

bool HasPieces(const Position& p) {
  const Bitboard pieces = p.Pieces(CharacterType::Queen) | p.Pieces(CharacterType::Rook) |
                          p.Pieces(CharacterType::Bishop) | p.Pieces(CharacterType::Knight);
  return (pieces & p.Pieces(p.SideToMove())) != 0;
}

// The pieces of `side` that attack `square` over `occupied`; a pawn only on the
// diagonals its axis leaves it.
Bitboard AttackersOf(const Position& p, PieceType side, int square, Bitboard occupied) {
  const Attacks& at = Attacks::Get();
  const Bitboard own = p.Pieces(side) & occupied;
  const Bitboard queens = p.Pieces(CharacterType::Queen);
  const Bitboard target = Bit(square);
  Bitboard pawns = 0;
  if (side == PieceType::White) {
    pawns = (StepDown(StepLeft(target)) & p.Pieces(side, CharacterType::Pawn)) |
            (StepDown(StepRight(target)) & p.PawnsOnAxisY(side)) |
            (StepUp(StepLeft(target)) & p.PawnsOnAxisX(side));
  } else {
    pawns = (StepUp(StepRight(target)) & p.Pieces(side, CharacterType::Pawn)) |
            (StepUp(StepLeft(target)) & p.PawnsOnAxisY(side)) |
            (StepDown(StepRight(target)) & p.PawnsOnAxisX(side));
  }
  return own & (pawns | (at.Knight(square) & p.Pieces(CharacterType::Knight)) |
                (at.King(square) & p.Pieces(CharacterType::King)) |
                (at.Rook(square, occupied) & (p.Pieces(CharacterType::Rook) | queens)) |
                (at.Bishop(square, occupied) & (p.Pieces(CharacterType::Bishop) | queens)));
}

int ValueOn(const Position& p, int square) {
  for (CharacterType kind : {CharacterType::Pawn, CharacterType::Knight, CharacterType::Bishop,
                             CharacterType::Rook, CharacterType::Queen}) {
    if (p.Pieces(kind) & Bit(square)) {
      return Evaluation::PieceValue(kind);
    }
  }
  return p.Occupied() & Bit(square) ? 20000 : 0;  // a king
}

// The least valuable of `attackers`, and its value.
int LeastValuable(const Position& p, Bitboard attackers, int& value) {
  for (CharacterType kind : {CharacterType::Pawn, CharacterType::Knight, CharacterType::Bishop,
                             CharacterType::Rook, CharacterType::Queen, CharacterType::King}) {
    if (const Bitboard b = attackers & p.Pieces(kind)) {
      value = kind == CharacterType::King ? 20000 : Evaluation::PieceValue(kind);
      return Lowest(b);
    }
  }
  return kNoSquare;
}

// Static exchange: what the side to move wins on m's target square when both
// sides go on capturing there with their least valuable piece. Pins and the
// match's other legality are left out: it orders and prunes, it decides nothing.
int StaticExchange(const Position& p, Move m) {
  std::array<int, 32> gain{};
  int d = 0;
  Bitboard occupied = p.Occupied();
  PieceType side = p.SideToMove();
  gain[0] = ValueOn(p, m.to);
  int onSquare = m.Promotes() ? Evaluation::PieceValue(m.PromotionKind()) : ValueOn(p, m.from);
  if (m.Promotes()) {
    gain[0] += onSquare - Evaluation::PieceValue(CharacterType::Pawn);
  }
  occupied &= ~Bit(m.from);
  for (;;) {
    side = Opposite(side);
    const Bitboard attackers = AttackersOf(p, side, m.to, occupied);
    int value = 0;
    const int from = LeastValuable(p, attackers, value);
    if (from == kNoSquare || d + 1 >= static_cast<int>(gain.size())) {
      break;
    }
    ++d;
    gain[d] = onSquare - gain[d - 1];
    onSquare = value;
    occupied &= ~Bit(from);
  }
  while (d > 0) {
    gain[d - 1] = -std::max(-gain[d - 1], gain[d]);
    --d;
  }
  return gain[0];
}

int CapturedValue(const Position& p, Move m) {
  return ValueOn(p, m.to);
}

}  // namespace

Search::Search(std::size_t tableMegabytes) : table_(tableMegabytes) {}

void Search::Clear() {
  table_.Clear();
  history_ = {};
  killers_ = {};
}

bool Search::Stopped() {
  if (stopped_) {
    return true;
  }
  if (rootDepth_ <= 1) {
    return false;  // the first iteration always completes
  }
  if (limits_.nodes && nodes_ >= limits_.nodes) {
    stopped_ = true;
  } else if (nodes_ % kCheckEvery == 0) {
    if (limits_.stop && limits_.stop->load(std::memory_order_relaxed)) {
      stopped_ = true;
    } else if (limits_.movetimeMillis && limits_.elapsedMillis &&
               limits_.elapsedMillis() >= limits_.movetimeMillis) {
      stopped_ = true;
    }
  }
  return stopped_;
}

void Search::ScoreMoves(const Position& p, const MoveList& moves, Move ttMove, int ply,
                        std::array<int, MoveList::kCapacity>& scores) const {
  const Bitboard enemy = p.Pieces(Opposite(p.SideToMove()));
  const int side = static_cast<int>(p.SideToMove());
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const Move m = moves[i];
    int s = 0;
    if (m == ttMove) {
      s = 1 << 30;
    } else if (m.Promotes()) {
      s = m.PromotionKind() == CharacterType::Queen ? (1 << 28) + 900 : -(1 << 20);
    } else if (enemy & Bit(m.to)) {
      const int victim = CapturedValue(p, m);
      const int attacker = ValueOn(p, m.from);
      // Winning and even captures first, by victim then attacker; losing ones
      // after the killers.
      const bool losing = attacker > victim && StaticExchange(p, m) < 0;
      s = (losing ? (1 << 26) : (1 << 28)) + 10 * victim - attacker / 100;
    } else if (m == killers_[ply][0]) {
      s = (1 << 27) + 1;
    } else if (m == killers_[ply][1]) {
      s = 1 << 27;
    } else {
      s = history_[side][m.from][m.to];
    }
    scores[i] = s;
  }
}

namespace {
// Brings the best-scored of the moves from `i` on to place `i`.
void PickNext(MoveList& moves, std::array<int, MoveList::kCapacity>& scores, std::size_t i) {
  std::size_t best = i;
  for (std::size_t j = i + 1; j < moves.size(); ++j) {
    if (scores[j] > scores[best]) {
      best = j;
    }
  }
  if (best != i) {
    std::swap(scores[i], scores[best]);
    moves.Swap(i, best);
  }
}
}  // namespace

std::optional<int> Search::Enter(const Position& p, int ply, MoveList& moves) {
  ++nodes_;
  if (Stopped() || BareKing(p)) {
    return 0;
  }
  MoveGenerator::LegalMoves(p, moves);
  if (!HasMove(p, moves)) {
    return -(kMateScore - ply);
  }
  if (ply >= kMaxPly) {
    return Evaluation::Evaluate(p);
  }
  return std::nullopt;
}

int Search::Quiescence(const Position& p, int alpha, int beta, int ply) {
  MoveList moves;
  if (const auto ended = Enter(p, ply, moves)) {
    return *ended;
  }
  const bool inCheck = p.InCheck();
  int best = -kInfinity;
  int standPat = 0;
  if (!inCheck) {
    standPat = Evaluation::Evaluate(p);
    if (standPat >= beta) {
      return standPat;
    }
    alpha = std::max(alpha, standPat);
    best = standPat;
  }
  if (!inCheck) {
    // Captures and queen promotions only; a capture that cannot lift the score
    // near alpha, or that loses material, is not worth a look.
    const Bitboard enemy = p.Pieces(Opposite(p.SideToMove()));
    moves.KeepIf([&](const Move& m) {
      return m.Promotes() ? m.PromotionKind() == CharacterType::Queen
                          : (enemy & Bit(m.to)) && standPat + ValueOn(p, m.to) + 200 >= alpha;
    });
  }
  std::array<int, MoveList::kCapacity> scores;
  ScoreMoves(p, moves, Move{}, std::min(ply, kMaxPly), scores);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    PickNext(moves, scores, i);
    const Move m = moves[i];
    if (!inCheck && scores[i] < (1 << 28)) {
      break;  // only losing captures are left
    }
    Position child = p;
    child.Apply(m);
    const int score = -Quiescence(child, -beta, -alpha, ply + 1);
    if (stopped_) {
      return 0;
    }
    if (score > best) {
      best = score;
      if (score > alpha) {
        alpha = score;
        if (score >= beta) {
          break;
        }
      }
    }
  }
  return best;
}

int Search::Negamax(const Position& p, int depth, int alpha, int beta, int ply, bool nullAllowed) {
  if (depth <= 0) {
    return Quiescence(p, alpha, beta, ply);
  }
  MoveList moves;
  if (const auto ended = Enter(p, ply, moves)) {
    return *ended;
  }
  const bool pvNode = beta - alpha > 1;
  const int originalAlpha = alpha;
  Move ttMove;
  if (const auto* e = table_.Probe(p.Key())) {
    ttMove = e->move;
    const int score = FromTable(e->score, ply);
    if (!pvNode && e->depth >= depth &&
        (e->bound == TranspositionTable::Bound::Exact ||
         (e->bound == TranspositionTable::Bound::Lower && score >= beta) ||
         (e->bound == TranspositionTable::Bound::Upper && score <= alpha))) {
      return score;
    }
  }
  const bool inCheck = p.InCheck();
  const int staticEval = inCheck ? -kInfinity : Evaluation::Evaluate(p);

  // Null move: when even passing keeps us above beta, this line is good enough.
  if (nullAllowed && !pvNode && !inCheck && depth >= 3 && staticEval >= beta && HasPieces(p)) {
    Position passed = p;
    passed.SetSideToMove(Opposite(p.SideToMove()));
    passed.SetLastMoved(kNoSquare);
    const int reduction = 2 + depth / 4;
    const int score = -Negamax(passed, depth - 1 - reduction, -beta, -beta + 1, ply + 1, false);
    if (stopped_) {
      return 0;
    }
    if (score >= beta) {
      return IsMateScore(score) ? beta : score;
    }
  }

  std::array<int, MoveList::kCapacity> scores;
  ScoreMoves(p, moves, ttMove, ply, scores);
  const Bitboard enemy = p.Pieces(Opposite(p.SideToMove()));
  const int side = static_cast<int>(p.SideToMove());
  int best = -kInfinity;
  Move bestMove;
  int searched = 0;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    PickNext(moves, scores, i);
    const Move m = moves[i];
    const bool quiet = !m.Promotes() && !(enemy & Bit(m.to));
    Position child = p;
    child.Apply(m);
    const bool givesCheck = child.InCheck();
    const int newDepth = depth - 1 + (givesCheck && ply < 2 * rootDepth_ ? 1 : 0);
    // Futility: near the leaves, a quiet move cannot make up a large deficit.
    if (searched > 0 && quiet && !pvNode && !inCheck && !givesCheck && depth <= 2 &&
        !IsMateScore(alpha) && staticEval + 120 * depth <= alpha) {
      continue;
    }
    int score = 0;
    if (searched == 0) {
      score = -Negamax(child, newDepth, -beta, -alpha, ply + 1, true);
    } else {
      int reduction = 0;
      if (depth >= 3 && quiet && !inCheck && !givesCheck && searched >= 3 &&
          scores[i] < (1 << 27)) {
        reduction = kReductions(depth, searched) - (pvNode ? 1 : 0);
        reduction = std::clamp(reduction, 0, newDepth - 1);
      }
      score = -Negamax(child, newDepth - reduction, -alpha - 1, -alpha, ply + 1, true);
      if (score > alpha && reduction > 0) {
        score = -Negamax(child, newDepth, -alpha - 1, -alpha, ply + 1, true);
      }
      if (score > alpha && score < beta) {
        score = -Negamax(child, newDepth, -beta, -alpha, ply + 1, true);
      }
    }
    if (stopped_) {
      return 0;
    }
    ++searched;
    if (score > best) {
      best = score;
      bestMove = m;
      if (score > alpha) {
        alpha = score;
        if (score >= beta) {
          if (quiet) {
            if (!(killers_[ply][0] == m)) {
              killers_[ply][1] = killers_[ply][0];
              killers_[ply][0] = m;
            }
            int& h = history_[side][m.from][m.to];
            h = std::min(h + depth * depth, 1 << 24);
          }
          break;
        }
      }
    }
  }
  const auto bound = best >= beta           ? TranspositionTable::Bound::Lower
                     : best > originalAlpha ? TranspositionTable::Bound::Exact
                                            : TranspositionTable::Bound::Upper;
  table_.Store(p.Key(), bestMove, ToTable(best, ply), depth, bound);
  return best;
}

bool Search::SearchRoot(const Position& root, int depth, int alpha, int beta, int& result) {
  MoveList& moves = rootMoves_;
  int best = -kInfinity;
  Move bestMove;
  rootScores_.clear();
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const Move m = moves[i];
    Position child = root;
    child.Apply(m);
    const int newDepth = depth - 1 + (child.InCheck() ? 1 : 0);
    int score = 0;
    // With a margin, every move within it of the best gets an exact score.
    const int floor =
        i == 0 ? alpha : std::max(alpha, limits_.margin ? best - limits_.margin : best);
    if (i == 0) {
      score = -Negamax(child, newDepth, -beta, -alpha, 1, true);
    } else {
      score = -Negamax(child, newDepth, -floor - 1, -floor, 1, true);
      if (score > floor && score < beta) {
        score = -Negamax(child, newDepth, -beta, -floor, 1, true);
      }
    }
    if (stopped_) {
      return false;
    }
    if (score > floor || i == 0) {
      rootScores_.push_back({m, score});
    }
    if (score > best) {
      best = score;
      bestMove = m;
      if (score >= beta) {
        break;
      }
    }
  }
  result = best;
  if (best > alpha && best < beta) {
    // The best first for the next iteration, the rest as they stood.
    const auto at = std::find(moves.begin(), moves.end(), bestMove);
    std::rotate(moves.begin(), at, at + 1);
    rootBest_ = bestMove;
    table_.Store(root.Key(), bestMove, best, depth, TranspositionTable::Bound::Exact);
  }
  return true;
}

void Search::CollectPv(const Position& root, std::vector<Move>& pv) const {
  pv.clear();
  Position p = root;
  for (int i = 0; i < 64; ++i) {
    const auto* e = table_.Probe(p.Key());
    if (!e || NoMove(e->move)) {
      break;
    }
    MoveList moves;
    MoveGenerator::LegalMoves(p, moves);
    if (!HasMove(p, moves) || BareKing(p) ||
        std::find(moves.begin(), moves.end(), e->move) == moves.end()) {
      break;
    }
    pv.push_back(e->move);
    p.Apply(e->move);
  }
}

SearchResult Search::Run(const Position& root, const SearchLimits& limits) {
  limits_ = limits;
  nodes_ = 0;
  stopped_ = false;
  rootDepth_ = 0;
  killers_ = {};
  for (auto& side : history_) {
    for (auto& from : side) {
      for (int& h : from) {
        h /= 2;
      }
    }
  }
  table_.NewSearch();
  SearchResult result;
  MoveGenerator::LegalMoves(root, rootMoves_);
  if (BareKing(root) || !HasMove(root, rootMoves_)) {
    return result;
  }
  {
    // The first order: as the table and the usual ordering see it.
    std::array<int, MoveList::kCapacity> scores;
    const auto* e = table_.Probe(root.Key());
    ScoreMoves(root, rootMoves_, e ? e->move : Move{}, 0, scores);
    for (std::size_t i = 0; i < rootMoves_.size(); ++i) {
      PickNext(rootMoves_, scores, i);
    }
  }
  rootBest_ = rootMoves_[0];
  const int maxDepth = limits.depth > 0 ? std::min(limits.depth, kMaxDepth) : kMaxDepth;
  int score = 0;
  for (int depth = 1; depth <= maxDepth; ++depth) {
    if (depth > 1 && limits.movetimeMillis && limits.elapsedMillis &&
        limits.elapsedMillis() >= limits.movetimeMillis / 2.0) {
      break;  // the next iteration would not end in time
    }
    rootDepth_ = depth;
    int delta = kAspiration;
    const bool aspire = depth >= 4 && limits.margin == 0 && !IsMateScore(score);
    int alpha = aspire ? score - delta : -kInfinity;
    int beta = aspire ? score + delta : kInfinity;
    int found = 0;
    bool complete = false;
    for (;;) {
      complete = SearchRoot(root, depth, alpha, beta, found);
      if (!complete) {
        break;
      }
      if (found <= alpha) {
        alpha = std::max(found - delta, -kInfinity);
      } else if (found >= beta) {
        beta = std::min(found + delta, kInfinity);
      } else {
        break;
      }
      delta *= 2;
    }
    if (!complete) {
      break;
    }
    score = found;
    result.best = rootBest_;
    result.score = score;
    result.depth = depth;
    result.near.clear();
    for (const RootScore& r : rootScores_) {
      if (r.score >= score - limits.margin) {
        result.near.push_back(r);
      }
    }
    std::stable_sort(result.near.begin(), result.near.end(),
                     [](const RootScore& a, const RootScore& b) { return a.score > b.score; });
    if (rootMoves_.size() == 1 && depth >= 2 && limits.margin == 0) {
      break;  // a forced move needs no deeper look
    }
    if (IsMateScore(score) && depth > kMateScore - std::abs(score) + 1) {
      break;  // the mate is found; deeper only finds it again
    }
  }
  if (result.near.empty()) {
    result.near.push_back({result.best, result.score});
  }
  result.nodes = nodes_;
  CollectPv(root, result.pv);
  if (result.pv.empty() || !(result.pv.front() == result.best)) {
    result.pv.assign(1, result.best);
  }
  return result;
}

}  // namespace rules
