// The real game in a real window under Xvfb (Mesa's software OpenGL), driven by
// a script and judged by its own screenshots.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "engine/ui/Widget.h"
#include "match/MatchContext.h"
#include "scenes/Scenes.h"
#include "support/TempDir.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // top row first
  std::string error;

  // Mean colour of the square patch of side 2r+1 about (x, y), y from the top.
  std::array<double, 3> Mean(int x, int y, int r = 5) const {
    std::array<double, 3> sum{};
    int n = 0;
    for (int py = std::max(0, y - r); py <= std::min(height - 1, y + r); ++py) {
      for (int px = std::max(0, x - r); px <= std::min(width - 1, x + r); ++px) {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(py) * width + px) * 3];
        for (int c = 0; c < 3; ++c) {
          sum[c] += p[c];
        }
        ++n;
      }
    }
    for (double& s : sum) {
      s /= std::max(n, 1);
    }
    return sum;
  }
};

Picture ReadPng(const std::string& path) {
  Picture pic;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    pic.error = path + ": " + image.message;
    return pic;
  }
  image.format = PNG_FORMAT_RGB;
  pic.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pic.rgb.data(), 0, nullptr)) {
    pic.error = path + ": " + image.message;
    return pic;
  }
  pic.width = static_cast<int>(image.width);
  pic.height = static_cast<int>(image.height);
  return pic;
}

double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

double Luma(const std::array<double, 3>& c) {
  return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

// Mean absolute difference of two pictures over a rect, per channel value.
double Difference(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
  double sum = 0;
  long n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3;
      for (int c = 0; c < 3; ++c) {
        sum += std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c]));
      }
      ++n;
    }
  }
  return n ? sum / (3.0 * n) : 0;
}

bool HaveXvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Where each square's centre appears in the window at the start of a park
// match: the same scene, built headless, seen through the same camera.
struct Board {
  engine::Vector2 px[8][8];  // window pixels, y from the top
  engine::Rect playerPanel;  // the engine's own rect, pixels from the bottom-left
};

Board ProjectSquares(const std::filesystem::path& dataDir, int frames) {
  Board board{};
  auto store = engine::PrefStore::Open(dataDir / "projection.sqlite3");
  if (!store) {
    ADD_FAILURE() << store.error;
    return board;
  }
  store.store->SetString("TableType", "park");
  engine::Engine e;
  e.SetScreenSize({kWidth, kHeight});
  e.SetPrefs(store.store.get());
  RegisterScenes(e);
  MatchContext::Current() = {};
  e.LoadScene(kGameScene);
  for (int i = 0; i < frames; ++i) {
    e.Tick(1.0 / 60);
  }
  const engine::Camera* cam = engine::Camera::main(e);
  if (!cam) {
    ADD_FAILURE() << "the match has no main camera";
    return board;
  }
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      const engine::Vector3 p = cam->WorldToScreenPoint({x + 0.5f, 0, y + 0.5f});
      board.px[x][y] = {p.x, kHeight - p.y};
    }
  }
  if (auto* panel = e.Find("PlayerPanel")) {
    if (auto* w = panel->GetComponent<engine::Widget>()) {
      board.playerPanel = w->screenRect();
    }
  }
  MatchContext::Current() = {};
  return board;
}

// Two rasteriser threads: the tests beside this one keep their share of the machine.
int RunWindowed(const std::filesystem::path& dir, const std::string& script,
                const std::string& options = "") {
  const std::string command =
      "cd '" + dir.string() + "' && xvfb-run -a -s '-screen 0 " + std::to_string(kWidth) + "x" +
      std::to_string(kHeight) +
      "x24' env ASAN_OPTIONS=detect_leaks=0 LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 "
      "CORNERCHESS_DATA_DIR='" +
      dir.string() + "' '" CORNERCHESS_BIN "' --scene Game --virtual-time --seed 7 " + options +
      " --script '" + script + "' > run.log 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A park match (its marble board and its board-view switch) in a data
// directory of its own, with where each square shows once it has settled.
class WindowEndToEndTest : public ::testing::Test {
 protected:
  // Frames until the park's opening look over its trees has come down onto the board.
  static constexpr int kSettle = 150;

  void SetUp() override {
    if (!HaveXvfb()) {
      GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    }
    {
      auto store = engine::PrefStore::Open(dir.path() / engine::PrefStore::kFileName);
      ASSERT_TRUE(store) << store.error;
      store.store->SetString("TableType", "park");
    }
    board = ProjectSquares(dir.path(), kSettle);
  }

  TempDir dir;
  Board board{};
};

TEST_F(WindowEndToEndTest, PlaysACaptureAndTurnsTheBoardAsTheScreenshotsShow) {
  {
    std::ofstream script(dir.path() / "play.txt");
    script << "# white takes on e5, then the view turns\n"
           << "wait " << kSettle << "\n"
           << "screenshot before.png\n"
           << "square d4\n"
           << "square e5\n"
           << "wait 60\n"  // the piece glides; the computer is still thinking
           << "screenshot after.png\n"
           << "press ChessBoardToggle\n"
           << "wait 120\n"
           << "screenshot overview.png\n"
           << "quit\n";
  }
  ASSERT_EQ(RunWindowed(dir.path(), "play.txt"), 0) << Slurp(dir.path() / "run.log");

  const Picture before = ReadPng((dir.path() / "before.png").string());
  const Picture after = ReadPng((dir.path() / "after.png").string());
  const Picture overview = ReadPng((dir.path() / "overview.png").string());
  for (const Picture* p : {&before, &after, &overview}) {
    ASSERT_TRUE(p->error.empty()) << p->error;
    EXPECT_EQ(p->width, kWidth);
    EXPECT_EQ(p->height, kHeight);
  }

  // The board: empty squares of one colour look alike, and unlike the other colour.
  const int empty[][2] = {{5, 1}, {6, 1}, {5, 2}, {6, 2}, {1, 5}, {1, 6}, {2, 5}, {2, 6}};
  std::vector<std::array<double, 3>> light, dark;
  for (const auto& sq : empty) {
    const engine::Vector2 at = board.px[sq[0]][sq[1]];
    ((sq[0] + sq[1]) % 2 ? light : dark)
        .push_back(before.Mean(static_cast<int>(at.x), static_cast<int>(at.y)));
  }
  for (std::size_t i = 1; i < light.size(); ++i) {
    EXPECT_LT(Distance(light[i], light[0]), 40) << "light squares alike";
    EXPECT_LT(Distance(dark[i], dark[0]), 40) << "dark squares alike";
  }
  EXPECT_GT(std::abs(Luma(light[0]) - Luma(dark[0])), 35) << "the two colours of the board differ";

  // The capture: both squares of the move look different afterwards.
  for (const char* sq : {"d4", "e5"}) {
    const int x = sq[0] - 'a', y = sq[1] - '1';
    const engine::Vector2 at = board.px[x][y];
    const int px = static_cast<int>(at.x), py = static_cast<int>(at.y);
    EXPECT_GT(Difference(before, after, px - 12, py - 30, px + 12, py + 6), 12) << sq << " changed";
  }
  // A square far from the move stays as it was.
  const engine::Vector2 still = board.px[6][1];
  EXPECT_LT(Difference(before, after, int(still.x) - 6, int(still.y) - 6, int(still.x) + 6,
                       int(still.y) + 6),
            4);

  // The interface is drawn where the engine hit-tests it: the player's panel
  // darkens the world inside its rect, right up to the rect's edges.
  const engine::Rect r = board.playerPanel;
  ASSERT_GT(r.size.x, 0);
  const int midY = kHeight - static_cast<int>(r.center().y);
  for (const float edgeX : {r.min.x, r.max().x}) {
    const int inward = edgeX == r.min.x ? 1 : -1;
    const auto inside = overview.Mean(static_cast<int>(edgeX) + inward * 8, midY, 3);
    const auto outside = overview.Mean(static_cast<int>(edgeX) - inward * 10, midY, 3);
    EXPECT_LT(Luma(inside), Luma(outside) - 25) << "panel edge at x " << edgeX;
  }
  const int midX = static_cast<int>(r.center().x) + 60;  // clear of the avatar
  EXPECT_LT(Luma(overview.Mean(midX, kHeight - static_cast<int>(r.max().y) + 8, 3)),
            Luma(overview.Mean(midX, kHeight - static_cast<int>(r.max().y) - 12, 3)) - 25)
      << "panel's top edge";

  // The overview turns the board: the middle of the picture changes a lot.
  EXPECT_GT(Difference(after, overview, kWidth / 4, kHeight / 4, 3 * kWidth / 4, 3 * kHeight / 4),
            15);
}

// --debug-lines draws the board's grid and a red cross on the touched square
// over the world.
TEST_F(WindowEndToEndTest, DebugLinesCrossTheTouchedSquareInRed) {
  std::ofstream(dir.path() / "touch.txt") << "wait " << kSettle << "\nsquare c6\nwait 2\n"
                                          << "screenshot touched.png\nquit\n";
  ASSERT_EQ(RunWindowed(dir.path(), "touch.txt", "--debug-lines"), 0)
      << Slurp(dir.path() / "run.log");
  const Picture shot = ReadPng((dir.path() / "touched.png").string());
  ASSERT_TRUE(shot.error.empty()) << shot.error;
  // The cross's two strokes meet at the square's centre.
  const auto red = [&](int x, int y) {
    int n = 0;
    for (int py = y - 2; py <= y + 2; ++py) {
      for (int px = x - 2; px <= x + 2; ++px) {
        const unsigned char* c = &shot.rgb[(static_cast<std::size_t>(py) * shot.width + px) * 3];
        n += c[0] > 170 && c[1] < 90 && c[2] < 90;
      }
    }
    return n;
  };
  const engine::Vector2 touched = board.px[2][5];
  const engine::Vector2 other = board.px[5][2];
  EXPECT_GE(red(static_cast<int>(touched.x), static_cast<int>(touched.y)), 3);
  EXPECT_EQ(red(static_cast<int>(other.x), static_cast<int>(other.y)), 0);
}

}  // namespace
