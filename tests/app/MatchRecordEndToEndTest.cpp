// The real game, headless on the stepped clock: an offline match keeps its
// moves beside the history as it is played. Left through the door, its moves
// read back in the rules tool; killed outright, it is offered on the next
// start, goes on to its end, and the store loses nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "frontend/GameStat.h"
#include "frontend/MoveListText.h"
#include "frontend/MoveLogRecord.h"
#include "frontend/ResumeRecord.h"
#include "support/ChildProcess.h"
#include "support/RawSql.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kLogin = R"(wait 200
press LoginNameField
type Kim
key Return
press LoginNext
wait 20
press LoginConfirm
wait 10
)";

// White's first moves, each answered by the computer on this seed.
constexpr const char* kThreeMoves = R"(press PlayButton
wait 440
square d4
square d5
wait 500
square a5
square a6
wait 500
square b4
square b5
wait 500
)";

constexpr const char* kLeave = R"(press LeaveButton
press LeaveConfirm
wait 30
quit
)";

class MatchRecordEndToEndTest : public ::testing::Test {
 protected:
  std::filesystem::path Store() const { return dir.path() / "data" / "prefs.sqlite3"; }
  std::string Stored(const std::string& key) const {
    return RawQuery(Store(), "SELECT value FROM prefs WHERE key = '" + key + "'");
  }
  std::filesystem::path Script(const std::string& name, const std::string& text) const {
    const auto file = dir.path() / (name + ".script");
    std::ofstream(file) << text;
    return file;
  }
  std::vector<std::string> Args(const std::filesystem::path& script) const {
    return {CORNERCHESS_BIN, "--headless", "--virtual-time", "--seed",       "3",
            "--scene",       "_Main",      "--script",       script.string()};
  }
  std::vector<std::string> Env() const {
    return {"CORNERCHESS_DATA_DIR=" + (dir.path() / "data").string()};
  }
  int Run(const std::string& name, const std::string& script) {
    ChildProcess game(Args(Script(name, script)), Env());
    return game.Wait();
  }
  // The rules tool on the moves kept for match `id`: its exit code and output.
  std::pair<int, std::string> RulesToolOn(int id) {
    const auto record = MoveLogRecord::FromJson(Stored("MOVELOG"));
    EXPECT_TRUE(record) << Stored("MOVELOG");
    const MoveLogRecord::Entry* entry = record ? record->Find(id) : nullptr;
    EXPECT_NE(entry, nullptr);
    const auto file = dir.path() / "moves.txt";
    std::ofstream(file) << move_list_text::Write({},
                                                 entry ? entry->moves : std::vector<std::string>{});
    ChildProcess cli({CORNERCHESS_CLI_BIN, "moves", "--file", file.string()});
    std::string out;
    for (std::string line = cli.Line(); !line.empty(); line = cli.Line()) {
      out += line + "\n";
    }
    return {cli.Wait(), out};
  }
  static std::vector<int> HistoryIds(const std::string& stat) {
    std::vector<int> ids;
    if (const auto history = GameStat::FromJson(stat)) {
      for (const Match& m : history->_Match) {
        ids.push_back(m.id);
      }
    }
    return ids;
  }
  static std::vector<int> MoveIds(const std::string& moves) {
    std::vector<int> ids;
    if (const auto record = MoveLogRecord::FromJson(moves)) {
      for (const auto& e : record->matches) {
        ids.push_back(e.id);
      }
    }
    return ids;
  }

  TempDir dir;
};

TEST_F(MatchRecordEndToEndTest, AMatchLeftByTheDoorKeepsItsMovesUnderItsIdForTheRulesTool) {
  ASSERT_EQ(Run("first", std::string(kLogin) + kThreeMoves + kLeave), 0);
  ASSERT_EQ(Run("second", std::string("wait 200\nkey Escape\n") + kThreeMoves + kLeave), 0);
  EXPECT_EQ(Stored("STAT"), R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"},)"
                            R"({"id":2,"opponent":"AI","result":"lose"}]})");
  EXPECT_EQ(MoveIds(Stored("MOVELOG")), (std::vector<int>{1, 2}));
  const auto record = MoveLogRecord::FromJson(Stored("MOVELOG"));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Find(1)->moves.size(), 6u) << Stored("MOVELOG");
  EXPECT_EQ(record->Find(1)->moves.front(), "d4d5");
  const auto [code, out] = RulesToolOn(1);
  EXPECT_EQ(code, 0);
  EXPECT_NE(out.find("c3c4\n"), std::string::npos) << out;
  EXPECT_EQ(Stored("RESUME"), "") << "a match left is over";
}

TEST_F(MatchRecordEndToEndTest, AMatchKilledMidWayIsOfferedBackAndEndsWithNothingLost) {
  ChildProcess game(Args(Script("killed", std::string(kLogin) + kThreeMoves + "wait 100000\n")),
                    Env());
  // Killed once its third answer is stored.
  std::optional<ResumeRecord> resume;
  for (int tries = 0; tries < 1200; ++tries) {
    if (std::filesystem::exists(Store())) {
      resume = ResumeRecord::FromJson(Stored("RESUME"));
    }
    if (resume && resume->moves >= 6) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(resume && resume->moves >= 6) << Stored("RESUME");
  game.Signal(SIGKILL);
  EXPECT_EQ(game.Wait(), 128 + SIGKILL);

  EXPECT_EQ(RawQuery(Store(), "PRAGMA integrity_check"), "ok");
  const std::string profile = Stored("PLAYERDATA");
  const std::string coins = Stored("totalcoins");
  const std::string before = Stored("MOVELOG");
  EXPECT_EQ(profile.substr(0, 4), "Kim:");
  EXPECT_EQ(HistoryIds(Stored("STAT")), (std::vector<int>{1}));

  ASSERT_EQ(Run("again", R"(wait 200
expect ResumeNote "Against AI, 6 moves in, your turn."
press ResumeConfirm
wait 60
square c3
square c4
wait 500
)" + std::string(kLeave)),
            0);
  EXPECT_EQ(RawQuery(Store(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Stored("PLAYERDATA"), profile);
  EXPECT_EQ(Stored("totalcoins"), coins);
  EXPECT_EQ(Stored("STAT"), R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"}]})");
  const auto after = MoveLogRecord::FromJson(Stored("MOVELOG"));
  const auto earlier = MoveLogRecord::FromJson(before);
  ASSERT_TRUE(after && earlier);
  const auto& moves = after->Find(1)->moves;
  ASSERT_EQ(moves.size(), 8u) << Stored("MOVELOG");
  EXPECT_TRUE(
      std::equal(earlier->Find(1)->moves.begin(), earlier->Find(1)->moves.end(), moves.begin()))
      << "the moves made before the kill come first";
  EXPECT_EQ(moves[6], "c3c4");
  EXPECT_EQ(Stored("RESUME"), "");
  EXPECT_EQ(RulesToolOn(1).first, 0);
}

}  // namespace
