// The paged list: its start page, jumps kept within the pages, the centred
// page's growth, glides eased on the stepped clock with one settle signal a
// rest, drags that snap to a page, and the arrow keys while it is selected.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/InputFeed.h"
#include "engine/ui/Button.h"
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
    list->onMoved.AddListener([this] { ++moves; });
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
      e.Tick(1.0 / 60);
    }
  }
  void Key(const char* name) {
    feed.Key(name, true);
    feed.Key(name, false);
    e.Tick(1.0 / 60);
  }
  Widget& Page(int i) {
    return *holder->transform().GetChild(i)->gameObject()->GetComponent<Widget>();
  }
  // With the mouse, or with a finger when `finger` is set.
  void Drag(float dx, bool finger = false) {
    const Vector2 from{500, 400};
    const auto at = [&](TouchPhase phase, Vector2 p) {
      if (finger) {
        feed.Finger(3, phase, p);
      } else if (phase == TouchPhase::Moved) {
        feed.MouseMove(p);
      } else {
        feed.MouseButton(0, phase == TouchPhase::Began, p);
      }
      e.Tick(1.0 / 60);
    };
    at(TouchPhase::Began, from);
    for (int i = 1; i <= 4; ++i) {
      at(TouchPhase::Moved, from + Vector2{dx * static_cast<float>(i) / 4, 0});
    }
    at(TouchPhase::Ended, from + Vector2{dx, 0});
    Run(0.5);  // the glide to the page
  }

  Engine e;
  InputFeed feed{e};
  GameObject* holder = nullptr;
  ScrollSnap* list = nullptr;
  std::vector<int> settled;
  int moves = 0;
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

  for (const auto& [asked, got] : {std::pair{9, 4}, std::pair{-2, 0}, std::pair{1, 1}}) {
    list->GoToScreen(asked);
    EXPECT_EQ(list->CurrentPage(), got) << asked;
    Run(0.5);
  }
  EXPECT_EQ(settled, (std::vector<int>{3, 4, 0, 1}));
  EXPECT_FLOAT_EQ(Page(1).anchoredPosition.x, 0);
  EXPECT_FLOAT_EQ(Page(3).sizeDelta.x, 100) << "growth never compounds";
  list->GoToScreen(1);
  Run(0.5);
  EXPECT_EQ(settled.size(), 4u) << "standing still is no new rest";
}

TEST_F(ScrollSnapTest, AJumpGlidesEasingOutOnTheSteppedClockAndRestsOnce) {
  holder->SetActive(true);
  settled.clear();
  list->GoToScreen(4);  // one page on: page 4 comes in from 200
  EXPECT_EQ(list->CurrentPage(), 4) << "the page it goes to counts at once";
  EXPECT_FLOAT_EQ(Page(4).anchoredPosition.x, 200) << "nothing jumps";
  EXPECT_EQ(moves, 1);
  const struct {
    double at;                                             // seconds since the jump
    float page4x;                                          // where page 4 stands: 200 * (1 - t)^3
  } path[] = {{0.05, 102.4f}, {0.1, 43.2f}, {0.2, 1.6f}};  // whole frames
  double now = 0;
  for (const auto& p : path) {
    Run(p.at - now);
    now = p.at;
    EXPECT_NEAR(Page(4).anchoredPosition.x, p.page4x, 0.5f) << p.at;
    EXPECT_TRUE(settled.empty()) << "still moving at " << p.at;
  }
  Run(0.1);
  EXPECT_FLOAT_EQ(Page(4).anchoredPosition.x, 0);
  EXPECT_EQ(settled, std::vector<int>{4});

  // A second jump during a glide turns it round from where the pages stand.
  settled.clear();
  list->GoToScreen(0);
  Run(0.1);
  list->GoToScreen(2);
  Run(0.5);
  EXPECT_EQ(settled, std::vector<int>{2}) << "one rest, after both jumps";
  EXPECT_FLOAT_EQ(Page(2).anchoredPosition.x, 0);

  // Hidden, it is placed at once.
  holder->SetActive(false);
  settled.clear();
  list->GoToScreen(0);
  EXPECT_EQ(settled, std::vector<int>{0});
  EXPECT_FLOAT_EQ(Page(0).anchoredPosition.x, 0);
}

TEST_F(ScrollSnapTest, HiddenMidGlideItShowsAgainOnItsStartPageAtRest) {
  holder->SetActive(true);
  list->GoToScreen(0);
  Run(0.05);
  holder->SetActive(false);
  holder->SetActive(true);
  EXPECT_EQ(list->CurrentPage(), 3);
  EXPECT_FLOAT_EQ(Page(3).anchoredPosition.x, 0);
  Run(0.5);
  EXPECT_FLOAT_EQ(Page(3).anchoredPosition.x, 0) << "the old glide is gone";
}

TEST_F(ScrollSnapTest, SelectedTheArrowsTurnPagesAndAtTheEndsMoveOn) {
  auto& right = e.CreateObject("Beyond", &holder->transform().parent()->gameObject()->transform());
  auto& face = right.AddComponent<Image>();
  face.raycastTarget = true;
  face.anchoredPosition = {450, 0};
  face.sizeDelta = {80, 80};
  right.AddComponent<Button>();
  holder->SetActive(true);
  list->Select();
  settled.clear();
  Key("right");
  EXPECT_EQ(list->CurrentPage(), 4);
  Run(0.5);
  Key("left");
  Key("left");
  EXPECT_EQ(list->CurrentPage(), 2) << "a press during a glide goes on from its page";
  Run(0.5);
  EXPECT_EQ(settled, (std::vector<int>{4, 2}));
  Key("up");
  EXPECT_EQ(e.eventSystem().currentSelectedGameObject(), holder) << "no control above";
  for (int i = 0; i < 3; ++i) {
    Key("right");
  }
  EXPECT_EQ(list->CurrentPage(), 4);
  EXPECT_EQ(e.eventSystem().currentSelectedGameObject(), &right) << "past the last page";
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
  EXPECT_EQ(settled, (std::vector<int>{4, 4, 4, 2}))
      << "a drag that ends where it began rests anew";

  // A finger catches the pages mid-glide where they stand.
  list->GoToScreen(3);
  e.Tick(1.0 / 60);
  const float standing = Page(3).anchoredPosition.x;
  ASSERT_GT(standing, 100);
  Drag(0);
  EXPECT_EQ(list->CurrentPage(), 3);
  Drag(-30);
  EXPECT_EQ(list->CurrentPage(), 3);
  Drag(-150, true);  // a finger, three quarters of a page
  EXPECT_EQ(list->CurrentPage(), 4);
}

}  // namespace
}  // namespace engine
