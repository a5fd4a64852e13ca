#include "scenes/MoveListViews.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RowScroller.h"
#include "engine/ui/Text.h"
#include "presentation/MoveList.h"

namespace movelistviews {
namespace {

using engine::Color;

constexpr float kRowHeight = 46;
constexpr float kPadding = 12;
constexpr int kFontSize = 32;
// Of the card's width, after the padding: the number, then the two moves.
constexpr float kNumberShare = 0.26f;

}  // namespace

MoveList& Build(engine::Engine& e, engine::Transform& parent, const std::string& name,
                const scenekit::Place& at) {
  auto& card = scenekit::Picture(e, parent, name, at, Color{0, 0, 0, 0.6f});
  card.raycastTarget = true;  // a drag or the wheel anywhere over it scrolls it
  auto& list = card.gameObject().AddComponent<MoveList>();
  auto& scroller = card.gameObject().AddComponent<engine::RowScroller>();
  scroller.rowHeight = kRowHeight;
  const int rowCount = std::max(1, static_cast<int>((at.size.y - 2 * kPadding) / kRowHeight));
  scroller.pageRows = rowCount;
  scroller.wheelRows = 1;
  engine::Ref<MoveList> target = &list;
  scroller.onScroll.AddListener([target](int by) {
    if (target) {
      target->Scroll(by);
    }
  });

  const float inner = at.size.x - 2 * kPadding;
  const float numberWidth = inner * kNumberShare;
  const float moveWidth = (inner - numberWidth) / 2;
  // Made before the texts, so that it lies under them.
  auto& marker =
      scenekit::Picture(e, card.transform(), name + "Marker",
                        {{0, 1}, {0, 0}, {moveWidth, kRowHeight}}, Color::FromBytes(255, 204, 80));
  marker.raycastTarget = false;
  marker.pivot = {0, 1};
  marker.gameObject().SetActive(false);
  list.marker = &marker;

  const Color numberColour = Color::FromBytes(190, 170, 140);
  const Color moveColour = Color::FromBytes(255, 236, 200);
  list.moveColour = moveColour;
  list.markedColour = Color::FromBytes(26, 17, 10);
  for (int i = 0; i < rowCount; ++i) {
    const std::string row = name + "Row" + std::to_string(i + 1);
    const float top = -kPadding - i * kRowHeight;
    auto cell = [&](const std::string& cellName, float left, float width, Color colour,
                    engine::TextAlignment alignment) {
      auto& text =
          scenekit::Label(e, card.transform(), cellName, {{0, 1}, {left, top}, {width, kRowHeight}},
                          "", kFontSize, colour);
      text.pivot = {0, 1};
      text.alignment = alignment;
      return &text;
    };
    list.rows.push_back({cell(row + "Number", kPadding, numberWidth - 10, numberColour,
                              engine::TextAlignment::MiddleRight),
                         cell(row + "White", kPadding + numberWidth, moveWidth, moveColour,
                              engine::TextAlignment::MiddleCenter),
                         cell(row + "Black", kPadding + numberWidth + moveWidth, moveWidth,
                              moveColour, engine::TextAlignment::MiddleCenter)});
  }
  list.Show({}, -1);
  return list;
}

}  // namespace movelistviews
