// A new player's first session, end to end: the real game in a virtual display
// on the stepped clock, from a fresh data directory through the first-run
// profile, the shop, the settings and an offline match left half way, then
// a second start that finds the match in the history; the store is read back
// afterwards as the next start would read it.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/PrefStore.h"
#include "support/TempDir.h"

namespace {

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool HaveXvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Runs the windowed game on the menu with `script`; the exit code, and the
// game's output in `log`.
int PlayMenu(const TempDir& dir, const std::string& name, const std::string& script,
             std::string& log) {
  const auto scriptFile = dir.path() / (name + ".script");
  std::ofstream(scriptFile) << script;
  const auto logFile = dir.path() / (name + ".log");
  // Mesa's drivers keep some memory until exit: leak checks are for our own code.
  const std::string command =
      "cd '" + dir.path().string() + "' && CORNERCHESS_DATA_DIR='" +
      (dir.path() / "data").string() +
      "' SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 "
      "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" CORNERCHESS_BIN
      "' --scene _Main --virtual-time --seed 3 --script '" +
      scriptFile.string() + "' >'" + logFile.string() + "' 2>&1";
  // xvfb-run -a can lose a race for a display number to a run beside it; the
  // game then never starts. Such a run is tried again, a few times.
  int status = -1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    status = std::system(command.c_str());
    log = Slurp(logFile);
    const bool started = log.find("Xvfb failed") == std::string::npos &&
                         !(WIFEXITED(status) && WEXITSTATUS(status) == 2 &&
                           log.find("display") != std::string::npos);
    if (started) {
      break;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Mean brightness (0-255) of a rect of a screenshot, y from the top; -1 when unreadable.
double Brightness(const std::filesystem::path& png, int x0, int y0, int x1, int y1) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.c_str())) {
    return -1;
  }
  image.format = PNG_FORMAT_GRAY;
  std::vector<unsigned char> grey(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) {
    return -1;
  }
  double sum = 0;
  long n = 0;
  for (int y = y0; y < y1 && y < static_cast<int>(image.height); ++y) {
    for (int x = x0; x < x1 && x < static_cast<int>(image.width); ++x) {
      sum += grey[static_cast<std::size_t>(y) * image.width + x];
      ++n;
    }
  }
  return n ? sum / n : -1;
}

// The first session. Each step waits for what it shows; the chooser glides
// for a quarter of a second before its page is read.
constexpr const char* kFirstSession = R"(# the intro, then the first-run profile
wait 200
expect LoginTitle WELCOME
press LoginNameField
type Kim
key Return
press LoginNext
wait 20
press LoginConfirm
expect Name Kim
expect Coins 1000
# the Pawn from the profile's chooser
press ProfileButton
press ProfileNext
wait 20
expect ProfileCost 150
press ProfileBuy
expect PurchasePromptLine1 "PAYMENT SUCCESSFUL!"
expect PurchasePromptCounter Pawn
screenshot bought.png
press PurchasePromptOK
press ProfileBack
expect Coins 850
# coins, then the park
press ShopButton
press Coins1500Buy
expect PackPromptLine1 "PAYMENT SUCCESSFUL!"
press PackPromptOK
press ParkBuy
expect PurchasePromptCounter Park
press PurchasePromptOK
press ShopBack
expect Coins 1350
# the park to play in, and no music
press SettingsButton
press ParkToggle
press MusicSwitch
press SettingsClose
# an offline match, left in its first moves
press PlayButton
wait 130
expect WaitingOpponentName AI
wait 300
expect OpponentName AI
expect PlayerName Kim
screenshot match.png
# and left by the door, once asked
press LeaveButton
expect LeaveTitle "Leave the match?"
screenshot leave.png
press LeaveConfirm
wait 10
expect Coins 1350
quit
)";

constexpr const char* kSecondSession = R"(# the game started again
wait 200
key Escape
press StatsButton
expect StatRow1Players "Kim v/s AI"
expect StatRow1Result Loss
screenshot history.png
quit
)";

TEST(MenuRunTest, ANewPlayersFirstSessionIsKeptAndTheLeftMatchShowsAsALoss) {
  if (!HaveXvfb()) {
    GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
  }
  TempDir dir;
  std::string log;
  ASSERT_EQ(PlayMenu(dir, "first", kFirstSession, log), 0) << log;
  ASSERT_EQ(PlayMenu(dir, "second", kSecondSession, log), 0) << log;

  auto opened = engine::PrefStore::Open(dir.path() / "data" / engine::PrefStore::kFileName);
  ASSERT_TRUE(opened) << opened.error;
  engine::PrefStore& store = *opened.store;
  const struct {
    const char* key;
    const char* value;
  } texts[] = {
      {"PLAYERDATA", "Kim:2"},
      {"PlayerOwnsPawn", "true"},
      {"PlayerOwnsPark", "true"},
      {"PlayerOwnsBishop", ""},
      {"PlayerOwnsNoAds", "false"},
      {"TableType", "park"},
      {"BoardType", "whiteandbrown"},
      {"isMusicOn", "false"},
      {"STAT", R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"}]})"},
  };
  for (const auto& t : texts) {
    EXPECT_EQ(store.GetString(t.key, "<absent>"), t.value) << t.key;
  }
  EXPECT_EQ(store.GetInt("totalcoins"), 1000 - 150 + 1500 - 1000);
  EXPECT_EQ(store.GetInt("MyCurrentPlayerIndex"), 2);
  EXPECT_EQ(store.GetString("logintime").substr(0, 1), "-");

  // The pictures are drawn: the purchase prompt's card over the dimmed
  // profile, and the history's one row above the empty rest of the panel.
  const auto shot = [&](const char* name) { return dir.path() / name; };
  EXPECT_GT(Brightness(shot("bought.png"), 560, 180, 720, 260),
            Brightness(shot("bought.png"), 20, 600, 200, 700) + 25)
      << "the prompt's card stands out";
  EXPECT_GT(Brightness(shot("history.png"), 140, 160, 1060, 200),
            Brightness(shot("history.png"), 140, 300, 1060, 340) + 20)
      << "one row, then nothing";
  EXPECT_GT(Brightness(shot("match.png"), 0, 0, 1280, 720), 100) << "the park by day";
  EXPECT_GT(Brightness(shot("leave.png"), 700, 385, 840, 430),
            Brightness(shot("leave.png"), 20, 300, 200, 400) + 40)
      << "STAY stands out on the dimmed match";
}

}  // namespace
