/*
 * Runs short games through move_export::Export and checks both places the text lands: the engine's
 * request queue and a file in the "moves" folder beside the preference store. The fixture gives
 * the engine a store in a temporary directory. One test follows a successful export and its
 * repeat; the other blocks the folder and expects an error together with the copy request.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "frontend/MoveExport.h"
#include "frontend/MoveListText.h"
#include "support/TempDir.h"

namespace {

class MoveExportTest : public ::testing::Test {
 protected:
  MoveExportTest() {
    auto opened = engine::PrefStore::Open(dir.path() / engine::PrefStore::kFileName);
    prefs = std::move(opened.store);
    engine.SetPrefs(prefs.get());
  }
  // Members are destroyed in reverse order, so the engine goes before the store it points at, and
  // the store before the directory holding its file.
  TempDir dir;
  std::unique_ptr<engine::PrefStore> prefs;
  engine::Engine engine;
};

TEST_F(MoveExportTest, TheListGoesToTheClipboardAndToAFileTheRulesToolReads) {
  const std::vector<std::string> moves = {"d4e5", "f6e5", "a5a6"};
  const move_export::Result done = move_export::Export(engine, "Kim", {7, "AI", "lose"}, moves);
  ASSERT_TRUE(done) << done.error;
  EXPECT_EQ(done.file, dir.path() / "moves" / "match-7.txt");
  std::ifstream in(done.file);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(text,
            "# Corner Chess 3D, match 7: Kim v/s AI, Loss\n"
            "# 3 moves from the initial position, white first\n"
            "1. d4e5 f6e5\n2. a5a6\n");
  EXPECT_EQ(move_list_text::Read(text).moves, moves);
  const auto requests = engine.TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, engine::PlatformRequest::Kind::CopyText);
  EXPECT_EQ(requests[0].url, text);

  // Again: the file is replaced, and nothing half written stays beside it.
  ASSERT_TRUE(move_export::Export(engine, "Kim", {7, "AI", "Win"}, {"d4e5"}));
  int files = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(dir.path() / "moves")) {
    ++files;
  }
  // Both exports use id 7 and so the same name, match-7.txt; a leftover temporary file would make
  // the count 2.
  EXPECT_EQ(files, 1);
}

TEST_F(MoveExportTest, AFolderThatCannotBeMadeIsSaidAndTheClipboardStillGetsTheText) {
  // A plain file takes the folder's name, so the folder cannot be created. The unnamed stream is
  // closed by the end of this statement, before the export starts.
  std::ofstream(dir.path() / "moves") << "in the way";
  const move_export::Result done = move_export::Export(engine, "Kim", {1, "AI", "lose"}, {"d4e5"});
  EXPECT_FALSE(done);
  EXPECT_NE(done.error.find("cannot make"), std::string::npos) << done.error;
  EXPECT_EQ(engine.TakeRequests().size(), 1u);
}

}  // namespace
