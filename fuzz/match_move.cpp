// A move call's arguments as the room service judges them: the first bytes
// play that many honest moves and pick the claims, the rest are the move
// list. Whatever comes, the judge answers without failing, a refused move
// leaves the position as it was, and a played one is the rules' own move.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzCheck.h"
#include "protocol/Value.h"
#include "rules/MoveGenerator.h"
#include "server/MoveJudge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) {
    return 0;
  }
  rules::Position position = rules::Position::Initial();
  // A few plies of the first legal move, so that later positions are reached.
  for (int ply = 0; ply < data[0] % 16; ++ply) {
    rules::MoveList moves;
    rules::MoveGenerator::LegalMoves(position, moves);
    if (moves.empty() || position.Outcome() != rules::Ending::None) {
      break;
    }
    position.Apply(moves[data[1] % moves.size()]);
  }
  const protocol::Value::Array args = {protocol::Value::Array{0.0f, 0.0f, 0.0f, 1.0f},
                                       int{data[2] & 1},
                                       protocol::Bytes(data + 4, data + size),
                                       int{data[3] % 16},
                                       (data[2] & 2) != 0,
                                       (data[2] & 4) != 0,
                                       (data[2] & 8) != 0,
                                       false};
  const PieceType sender = (data[2] & 16) != 0 ? PieceType::Black : PieceType::White;
  const rules::Position before = position;
  const server::MoveJudge::Judged judged = server::MoveJudge::Judge(position, sender, args);
  if (judged.refused) {
    FUZZ_CHECK(position == before);
  } else {
    FUZZ_CHECK(position.SideToMove() == Opposite(sender));
    FUZZ_CHECK(!(position == before));
  }
  return 0;
}
