#include "scenes/PieceTemplates.h"

#include <memory>
#include <string>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Renderable.h"
#include "match/PieceHost.h"
#include "rules/Bishop.h"
#include "rules/King.h"
#include "rules/Knight.h"
#include "rules/Pawn.h"
#include "rules/Queen.h"
#include "rules/Rook.h"

namespace {

std::unique_ptr<ChessPiece> MakePiece(CharacterType kind, PieceType colour) {
  switch (kind) {
    case CharacterType::King:
      return std::make_unique<King>(colour);
    case CharacterType::Queen:
      return std::make_unique<Queen>(colour);
    case CharacterType::Knight:
      return std::make_unique<Knight>(colour);
    case CharacterType::Bishop:
      return std::make_unique<Bishop>(colour);
    case CharacterType::Rook:
      return std::make_unique<Rook>(colour);
    case CharacterType::Pawn:
      break;
  }
  return std::make_unique<Pawn>(colour);
}

engine::Prefab Template(CharacterType kind, PieceType colour, const char* model) {
  const bool white = colour == PieceType::White;
  std::string name = std::string(white ? "White" : "Black") + model;
  return {name, [kind, colour, white, model = std::string(model)](engine::GameObject& g) {
            g.AddComponent<PieceHost>(MakePiece(kind, colour));
            auto& look = g.AddComponent<engine::Renderable>();
            look.mesh = "Piece/" + model;
            look.material = white ? "Piece/Ivory" : "Piece/Ebony";
            look.color = white ? engine::Color::FromBytes(236, 226, 204)
                               : engine::Color::FromBytes(48, 40, 36);
          }};
}

}  // namespace

std::vector<engine::Prefab> MakePieceTemplates() {
  static constexpr struct {
    CharacterType kind;
    const char* model;
  } kKinds[] = {{CharacterType::King, "King"},     {CharacterType::Queen, "Queen"},
                {CharacterType::Knight, "Knight"}, {CharacterType::Bishop, "Bishop"},
                {CharacterType::Rook, "Rook"},     {CharacterType::Pawn, "Pawn"}};
  std::vector<engine::Prefab> templates;
  for (PieceType colour : {PieceType::White, PieceType::Black}) {
    for (const auto& k : kKinds) {
      templates.push_back(Template(k.kind, colour, k.model));
    }
  }
  templates.push_back(Template(CharacterType::Bishop, PieceType::White, "Bishop2"));
  templates.push_back(Template(CharacterType::Bishop, PieceType::Black, "Bishop2"));
  return templates;
}
