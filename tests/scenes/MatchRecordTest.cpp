// A recorded match keeps its moves in the store as they are made, under its
// history record's id, and what is stored replays to the board on screen.
#include <string>
#include <vector>

#include "MatchPlayFixture.h"
#include "MoveLogCheck.h"
#include "frontend/MoveLogStore.h"
#include "frontend/UIManager.h"

namespace {

using MatchRecordTest = MatchPlayFixture;
using Log = std::vector<std::string>;

// The moves kept under this id, or an empty list when the store has no record or the record has no
// such entry. A missing record also fails the test, but without stopping it, hence the null
// checks.
Log StoredMoves(const engine::PrefStore& prefs, int id) {
  const auto record = move_log_store::Read(prefs);
  EXPECT_TRUE(record);
  const MoveLogRecord::Entry* entry = record ? record->Find(id) : nullptr;
  return entry ? entry->moves : Log{};
}

TEST_F(MatchRecordTest, EveryCommittedMoveIsStoredUnderTheMatchsHistoryId) {
  prefs->SetString("STAT", R"({"_Match":[{"id":1,"opponent":"AI","result":"Win"}]})");
  UIManager::AddMatchIntoStat("AI");
  ASSERT_EQ(MatchContext::Current().historyId, 2);
  ProjectManager::CurrentGameState() = GameState::Play;
  auto& gm = OpenMatch();
  SetUp(gm, {{WK, 0, 1}, {WR, 4, 4}, {WP, 5, 6}, {BK, 7, 3}, {BP, 3, 1}});
  // Taken before the first move, since the log holds moves only and needs this position to replay
  // from.
  const rules::Position start = PositionNow(gm);

  PlayWhite(gm, 4, 4, 4, 5);
  EXPECT_EQ(StoredMoves(*prefs, 2), (Log{"e5e6"}));
  PlayBlack(gm, 3, 1, 3, 0);
  EXPECT_EQ(StoredMoves(*prefs, 2), (Log{"e5e6"})) << "a promotion is stored once chosen";
  // The choice completes black's move and hands the turn back; until then white could not play on.
  // The log marks the piece in lower case for either colour: d2d1r here, f7f8q for white.
  gm.M_PawnEndPosition(BR);
  PlayWhite(gm, 5, 6, 5, 7);
  gm.M_PawnEndPosition(WQ);

  EXPECT_EQ(StoredMoves(*prefs, 2), (Log{"e5e6", "d2d1r", "f7f8q"}));
  EXPECT_EQ(StoredMoves(*prefs, 2), MoveCommit::Log());
  ExpectTheLogReplaysToTheBoard(gm, start);
  EXPECT_EQ(move_log_store::Read(*prefs)->matches.size(), 1u) << "match 1 had none";
}

// The move does reach the log in memory, so the absent key is not for want of a move.
TEST_F(MatchRecordTest, AMatchWithNoHistoryRecordStoresNothing) {
  auto& gm = OpenMatch();
  PlayWhite(gm, 2, 2, 2, 3);
  ASSERT_EQ(MoveCommit::Log().size(), 1u);
  EXPECT_FALSE(prefs->HasKey("MOVELOG"));
}

}  // namespace
