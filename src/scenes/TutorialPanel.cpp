#include "scenes/TutorialPanel.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "frontend/ShapePlace.h"
#include "frontend/UIManager.h"
#include "rules/Castling.h"
#include "rules/MoveGenerator.h"
#include "rules/MoveList.h"
#include "scenes/MainScenePanels.h"
#include "scenes/SceneKit.h"

using engine::Color;
using rules::Position;
using rules::SquareAt;

namespace menu {
namespace {

const Color kGold = Color::FromBytes(255, 204, 80);
const Color kWhitePiece = Color::FromBytes(250, 242, 222);
const Color kBlackPiece = Color::FromBytes(52, 44, 40);
const Color kDot = Color::FromBytes(40, 120, 60, 210);
const Color kRing = Color::FromBytes(210, 50, 30, 230);
const Color kWash = Color::FromBytes(255, 200, 60, 120);
const Color kCameFrom = Color::FromBytes(255, 240, 160, 90);

// The board picture's frame and squares, as shares of its side, as SpriteArt
// paints "UI/Board"; what stands on it is placed by those shares, so that it
// follows the board at either of its sizes.
constexpr float kFrame = 1.0f / 40;
constexpr float kSquare = (1 - 2 * kFrame) / 8;

// Each page along the screen's longer side: on a wide screen the board on the
// left with the words beside it, upright the board across the screen with the
// words under it. Both keep to what the narrowest shapes we ship leave of the
// canvas (9:19.5 upright, 4:3 and 21:9 on its side).
using Spot = ShapePlace::At;
constexpr Spot kHeadingWide{{400, 400}, {760, 120}}, kHeadingUpright{{0, 730}, {940, 120}};
constexpr Spot kTitleWide{{400, 265}, {760, 130}}, kTitleUpright{{0, 600}, {940, 130}};
constexpr Spot kBoardWide{{-380, -40}, {720, 720}}, kBoardUpright{{0, 40}, {940, 940}};
constexpr Spot kTextWide{{400, -40}, {760, 260}}, kTextUpright{{0, -600}, {940, 260}};
constexpr Spot kNumberWide{{400, -360}, {300, 56}}, kNumberUpright{{0, -840}, {300, 56}};
constexpr Spot kPreviousWide{{170, -360}, {110, 160}}, kPreviousUpright{{-330, -840}, {110, 160}};
constexpr Spot kNextWide{{630, -360}, {110, 160}}, kNextUpright{{330, -840}, {110, 160}};

// Lets `widget` take its place for the screen's shape.
void Lay(engine::Widget& widget, const Spot& wide, const Spot& upright) {
  auto& place = widget.gameObject().AddComponent<ShapePlace>();
  place.wide = wide;
  place.upright = upright;
  place.Place();
}

const char* IconOf(CharacterType kind) {
  switch (kind) {
    case CharacterType::King:
      return "Icons/King";
    case CharacterType::Queen:
      return "Icons/Queen";
    case CharacterType::Knight:
      return "Icons/Knight";
    case CharacterType::Bishop:
      return "Icons/Bishop";
    case CharacterType::Rook:
      return "Icons/Rook";
    case CharacterType::Pawn:
      break;
  }
  return "Icons/Pawn";
}

// A picture over a square, `size` squares wide, placed by shares of the
// board, white's corner bottom left.
engine::Image& OnSquare(engine::Engine& e, engine::Transform& board, const std::string& name,
                        int square, float size, Color colour) {
  const float x = static_cast<float>(square % 8), y = static_cast<float>(square / 8);
  const engine::Vector2 centre{kFrame + (x + 0.5f) * kSquare, kFrame + (y + 0.5f) * kSquare};
  auto& picture = scenekit::Picture(e, board, name, {{0.5f, 0.5f}, {0, 0}, {0, 0}}, colour);
  picture.anchorMin = centre - engine::Vector2(size * kSquare / 2);
  picture.anchorMax = centre + engine::Vector2(size * kSquare / 2);
  return picture;
}

void Mark(engine::Engine& e, engine::Transform& board, const std::string& name, int square,
          const char* sprite, Color colour) {
  OnSquare(e, board, name + SquareName(square), square, 1, colour).sprite =
      scenekit::UiSprite(sprite);
}

void BuildBoard(engine::Engine& e, engine::Transform& page, const RulePage& rule,
                const std::string& n) {
  auto& board = scenekit::Picture(e, page, "RulesBoard" + n, {{0.5f, 0.5f}, {0, 0}, {0, 0}});
  board.sprite = std::make_shared<engine::Sprite>(engine::Sprite{"UI/Board", {512, 512}});
  Lay(board, kBoardWide, kBoardUpright);
  const std::string prefix = "Rules" + n;
  if (rule.cameFrom != rules::kNoSquare) {
    Mark(e, board.transform(), prefix + "Trail", rule.cameFrom, "UI/Square", kCameFrom);
  }
  for (int square : rule.washed) {
    Mark(e, board.transform(), prefix + "Wash", square, "UI/Square", kWash);
  }
  for (int square = 0; square < 64; ++square) {
    if (const auto piece = rule.position.At(square)) {
      // The icons leave room round their figure: drawn wider than the square,
      // the figure fills most of it, as in a printed diagram.
      OnSquare(e, board.transform(), prefix + "Piece" + SquareName(square), square, 1.45f,
               piece->colour == PieceType::White ? kWhitePiece : kBlackPiece)
          .sprite = scenekit::UiSprite(IconOf(piece->kind));
    }
  }
  // Marks lie over the pieces, so that a capture's ring shows round its prey.
  for (int square : MarkedSquares(rule)) {
    const bool capture = rule.position.At(square).has_value();
    Mark(e, board.transform(), prefix + (capture ? "Ring" : "Dot"), square,
         capture ? "UI/Ring" : "UI/Dot", capture ? kRing : kDot);
  }
}

}  // namespace

std::string SquareName(int square) {
  return {static_cast<char>('a' + square % 8), static_cast<char>('1' + square / 8)};
}

std::vector<int> MarkedSquares(const RulePage& page) {
  std::vector<int> squares;
  if (page.marks == RulePage::Marks::None) {
    return squares;
  }
  rules::MoveList moves;
  rules::MoveGenerator::LegalMoves(page.position, moves);
  for (const rules::Move& m : moves) {
    if (m.from != page.piece) {
      continue;
    }
    if (page.marks == RulePage::Marks::Castling &&
        !FindCastlingRoute(m.from % 8, m.from / 8, m.to % 8, m.to / 8)) {
      continue;
    }
    if (std::ranges::find(squares, m.to) == squares.end()) {
      squares.push_back(m.to);
    }
  }
  return squares;
}

namespace {

RulePage Page(std::string title, std::string text, Position position) {
  RulePage page;
  page.title = std::move(title);
  page.text = std::move(text);
  page.position = position;
  return page;
}

}  // namespace

std::vector<RulePage> RulePages() {
  using enum CharacterType;
  constexpr PieceType W = PieceType::White, B = PieceType::Black;
  std::vector<RulePage> pages;

  pages.push_back(Page("THE CORNER START",
                       "Each army starts in its own corner, the king on the corner square. White "
                       "moves first.",
                       Position::Initial()));

  // A pawn on its start square, with a black knight it may take.
  RulePage axes =
      Page("PAWNS GO TWO WAYS",
           "A pawn advances towards the enemy corner along either axis: one or two squares "
           "from its start square. It takes diagonally.",
           Position::Empty(W));
  axes.position.Put(SquareAt(0, 0), W, King);
  axes.position.Put(SquareAt(7, 7), B, King);
  axes.position.Put(SquareAt(2, 2), W, Pawn);
  axes.position.Put(SquareAt(3, 3), B, Knight);
  axes.piece = SquareAt(2, 2);
  axes.marks = RulePage::Marks::AllMoves;

  // The same pawn after its first straight move, up the board.
  RulePage committed =
      Page("THE FIRST STRAIGHT MOVE DECIDES",
           "With its first straight move a pawn picks its axis and keeps to it, one "
           "square at a time.",
           Position::Empty(W));
  committed.position.Put(SquareAt(0, 0), W, King);
  committed.position.Put(SquareAt(7, 7), B, King);
  committed.position.Put(SquareAt(2, 2), W, Pawn);
  committed.position.Put(SquareAt(3, 5), B, Knight);
  committed.position.Apply(rules::Move::Plain(SquareAt(2, 2), SquareAt(2, 4)));
  committed.position.SetSideToMove(W);
  committed.piece = SquareAt(2, 4);
  committed.marks = RulePage::Marks::AllMoves;
  committed.cameFrom = SquareAt(2, 2);

  RulePage castling =
      Page("CASTLING ALONG THE EDGES",
           "The king castles along either edge of its corner: it moves two squares and "
           "the rook jumps to the square it crossed.",
           Position::Empty(W));
  castling.position.Put(SquareAt(0, 0), W, King);
  castling.position.Put(SquareAt(7, 7), B, King);
  for (const CastlingRoute& route : kCastlingRoutes) {
    if (route.cornerX == 0 && route.cornerY == 0) {
      castling.position.Put(SquareAt(route.rookX, route.rookY), W, Rook);
      castling.washed.push_back(SquareAt(route.rookToX, route.rookToY));
    }
  }
  castling.piece = SquareAt(0, 0);
  castling.marks = RulePage::Marks::Castling;

  // A pawn that left its start square by a capture, one step from both lines.
  RulePage promotion =
      Page("PROMOTION ON THE FAR LINES",
           "A white pawn promotes on the far row or the far column, a black pawn on the "
           "near ones.",
           Position::Empty(W));
  promotion.position.Put(SquareAt(0, 0), W, King);
  promotion.position.Put(SquareAt(3, 6), B, King);
  promotion.position.Put(SquareAt(6, 6), W, Pawn);
  promotion.position.SetPawnState(SquareAt(6, 6), rules::PawnState::Uncommitted);
  for (int square = 0; square < 64; ++square) {
    if (Position::PromotionLine(W) & rules::Bit(square)) {
      promotion.washed.push_back(square);
    }
  }
  promotion.piece = SquareAt(6, 6);
  promotion.marks = RulePage::Marks::AllMoves;

  RulePage ending =
      Page("HOW A MATCH ENDS",
           "A king left alone is a draw. A side with no legal move loses, in check or not. "
           "Each clock runs ten minutes.",
           Position::Empty(B));
  ending.position.Put(SquareAt(2, 2), W, King);
  ending.position.Put(SquareAt(5, 4), W, Queen);
  ending.position.Put(SquareAt(7, 7), B, King);

  for (RulePage* page : {&axes, &committed, &castling, &promotion, &ending}) {
    pages.push_back(std::move(*page));
  }
  return pages;
}

void BuildTutorialPanel(engine::Engine& e, engine::Transform& canvas, UIManager& ui) {
  auto& tutorial = Panel(e, canvas, "TutorialPanel", Color::FromBytes(40, 26, 18));
  ui.m_TutorialPanel = &tutorial;
  auto& heading = scenekit::Label(e, tutorial.transform(), "TutorialTitle", {}, "RULES", 90, kGold);
  heading.bold = true;
  Lay(heading, kHeadingWide, kHeadingUpright);

  const std::vector<RulePage> pages = RulePages();
  auto shown = std::make_shared<std::vector<engine::GameObject*>>();
  auto current = std::make_shared<int>(0);
  const int count = static_cast<int>(pages.size());
  engine::Text* number = nullptr;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i + 1);
    auto& page = e.CreateObject("RulesPage" + n, &tutorial.transform());
    auto& area = page.AddComponent<engine::Widget>();
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 1};
    area.sizeDelta = {0, 0};
    auto& title =
        scenekit::Label(e, page.transform(), "RulesTitle" + n, {}, pages[i].title, 46, kGold);
    title.bold = true;
    Lay(title, kTitleWide, kTitleUpright);
    BuildBoard(e, page.transform(), pages[i], n);
    auto& text = scenekit::Label(e, page.transform(), "RulesText" + n, {}, pages[i].text, 36);
    text.alignment = engine::TextAlignment::UpperCenter;
    Lay(text, kTextWide, kTextUpright);
    page.SetActive(i == 0);
    shown->push_back(&page);
  }
  number = &scenekit::Label(e, tutorial.transform(), "RulesPageNumber", {},
                            "1 / " + std::to_string(count), 36, Color::FromBytes(230, 210, 170));
  Lay(*number, kNumberWide, kNumberUpright);
  const auto turn = [shown, current, number, count](int by) {
    *current = std::clamp(*current + by, 0, count - 1);
    for (int i = 0; i < count; ++i) {
      (*shown)[static_cast<std::size_t>(i)]->SetActive(i == *current);
    }
    number->text = std::to_string(*current + 1) + " / " + std::to_string(count);
  };
  const Color arrow = Color::FromBytes(120, 80, 50);
  const auto arrowButton = [&](const char* name, const char* label, int by, const Spot& wide,
                               const Spot& upright) {
    engine::Button& button = MenuButton(
        e, tutorial.transform(), name, {{0.5f, 0.5f}, wide.position, wide.size}, label,
        [turn, by] { turn(by); }, arrow);
    Lay(*button.gameObject().GetComponent<engine::Image>(), wide, upright);
  };
  arrowButton("RulesPrevious", "<", -1, kPreviousWide, kPreviousUpright);
  arrowButton("RulesNext", ">", 1, kNextWide, kNextUpright);
  MenuButton(
      e, tutorial.transform(), "TutorialBack", {{0, 1}, {150, -100}, {220, 110}}, "BACK",
      [&ui] { ui.M_ActivatePanel(ui.m_MainPanel); }, kBackColour);
}

}  // namespace menu
