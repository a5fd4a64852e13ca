// The paged list: its start page, jumps kept within the pages, the centred
// page's growth, one settle signal a page, and drags that snap to a page.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/InputFeed.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollSnap.h"

namespace engine {
namespace {

// Five 100-unit pages 200 apart in a 600-unit list, on a canvas of one unit a pixel.
class ScrollSnapTest : public ::testing::Test {
 protected:
  ScrollSnapTest() {
    e.SetScreenSize({1000, 800});
    auto& canvas = e.CreateObject("Canvas").AddComponent<Canvas>();
    canvas.referenceResolution = {1000, 800};
    holder = &e.CreateObject("List", &canvas.transform());
    holder->SetActive(false);
    auto& view = holder->AddComponent<Image>();
    view.sizeDelta = {600, 200};
    list = &holder->AddComponent<ScrollSnap>();
    list->pageSpacing = 200;
    list->centreGrowth = 1.5f;
    list->startingScreen = 3;
    for (int i = 0; i < 5; ++i) {
      auto& page = e.CreateObject("Page" + std::to_string(i), &holder->transform());
      page.AddComponent<Image>().sizeDelta = {100, 100};
    }
    list->onPageSettled.AddListener([this](int page) { settled.push_back(page); });
  }
  Widget& Page(int i) {
    return *holder->transform().GetChild(i)->gameObject()->GetComponent<Widget>();
  }
  void Drag(float dx) {
    const Vector2 from{500, 400};
    feed.MouseButton(0, true, from);
    e.Tick(1.0 / 60);
    for (int i = 1; i <= 4; ++i) {
      feed.MouseMove(from + Vector2{dx * static_cast<float>(i) / 4, 0});
      e.Tick(1.0 / 60);
    }
    feed.MouseButton(0, false, from + Vector2{dx, 0});
    e.Tick(1.0 / 60);
  }

  Engine e;
  InputFeed feed{e};
  GameObject* holder = nullptr;
  ScrollSnap* list = nullptr;
  std::vector<int> settled;
};

TEST_F(ScrollSnapTest, ItOpensOnItsStartPageAndJumpsStayWithinThePages) {
  holder->SetActive(true);
  EXPECT_EQ(list->CurrentPage(), 3);
  EXPECT_EQ(ScrollSnap::lastStarted(), list);
  EXPECT_FLOAT_EQ(Page(3).anchoredPosition.x, 0);
  EXPECT_FLOAT_EQ(Page(4).anchoredPosition.x, 200);
  EXPECT_FLOAT_EQ(Page(3).sizeDelta.x, 150) << "the centred page grows";
  EXPECT_FLOAT_EQ(Page(2).sizeDelta.x, 100);
  EXPECT_FALSE(Page(0).gameObject().activeSelf()) << "past the list's rect";
  EXPECT_TRUE(Page(2).gameObject().activeSelf());

  for (const auto [asked, got] : {std::pair{9, 4}, std::pair{-2, 0}, std::pair{1, 1}}) {
    list->GoToScreen(asked);
    EXPECT_EQ(list->CurrentPage(), got) << asked;
  }
  EXPECT_EQ(settled, (std::vector<int>{3, 4, 0, 1}));
  EXPECT_FLOAT_EQ(Page(3).sizeDelta.x, 100) << "growth never compounds";
}

TEST_F(ScrollSnapTest, ADragPullsThePagesAndTheReleaseSettlesOnTheNearest) {
  holder->SetActive(true);
  settled.clear();
  Drag(-260);  // more than a page to the left: the next page
  EXPECT_EQ(list->CurrentPage(), 4);
  Drag(-500);  // past the last page: it stays there
  EXPECT_EQ(list->CurrentPage(), 4);
  Drag(90);  // less than half a page: back where it was
  EXPECT_EQ(list->CurrentPage(), 4);
  Drag(450);
  EXPECT_EQ(list->CurrentPage(), 2);
  EXPECT_EQ(settled, (std::vector<int>{4, 4, 4, 2}));
}

}  // namespace
}  // namespace engine
