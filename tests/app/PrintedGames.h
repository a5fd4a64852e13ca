#pragma once

// Whole games as the rules tool prints them (self-play, matches between
// computers), read back and replayed with the tool's own rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/Cli.h"
#include "app/cli/LevelMatch.h"

namespace printed {

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

inline ToolRun Cli(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunCli(args, out, err);
  return {code, out.str(), err.str()};
}

inline std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    words.push_back(word);
  }
  return words;
}

// One printed game: "HEAD: MOVE ... -> RESULT ENDING".
struct Game {
  std::vector<std::string> head;  // "game K" or "game K white=A black=B", word by word
  std::vector<std::string> moves;
  std::string result;
  std::string ending;
};

inline Game Parse(const std::string& line) {
  const std::vector<std::string> w = Words(line);
  Game g;
  const auto colon = std::find_if(w.begin(), w.end(), [](const std::string& word) {
    return !word.empty() && word.back() == ':';
  });
  if (w.size() < 5 || w[0] != "game" || colon == w.end() || w.end() - colon < 4 ||
      w[w.size() - 3] != "->") {
    ADD_FAILURE() << "not a game line: " << line;
    return g;
  }
  g.head.assign(w.begin(), colon + 1);
  g.head.back().pop_back();
  g.moves.assign(colon + 1, w.end() - 3);
  g.result = w[w.size() - 2];
  g.ending = w.back();
  return g;
}

// Self-play ends only as the match itself ends a game. A match between
// computers may also stop at its ply limit, and its levels end a game with
// no move left to list where the match's own check might not.
enum class Games { SelfPlay, LevelMatch };

// Replays a printed game with the rules tool, move by move, and checks that it
// ends as its line says. The side that moved last wins a game that ends with
// the other side to move, without a move or out of time.
inline void ExpectReplaysAsPrinted(const Game& g, Games games) {
  std::string head;
  for (const std::string& word : g.head) {
    head += (head.empty() ? "" : " ") + word;
  }
  SCOPED_TRACE(head);
  std::vector<std::string> args = {"moves"};
  args.insert(args.end(), g.moves.begin(), g.moves.end());
  const ToolRun replay = Cli(args);
  ASSERT_EQ(replay.code, kExitOk) << replay.err;
  const std::string movedLast = g.moves.size() % 2 == 1 ? "white" : "black";
  if (g.ending == "no-move") {
    if (games == Games::SelfPlay) {
      EXPECT_EQ(replay.out, "terminal: no-move\n");
    } else {
      EXPECT_TRUE(replay.out == "terminal: no-move\n" || replay.out.empty()) << replay.out;
    }
    EXPECT_EQ(g.result, movedLast);
  } else if (g.ending == "bare-king") {
    EXPECT_EQ(replay.out, "terminal: draw\n");
    EXPECT_EQ(g.result, "draw");
  } else if (g.ending == "time") {
    EXPECT_EQ(replay.out.find("terminal:"), std::string::npos);
    EXPECT_FALSE(replay.out.empty()) << "the side out of time still had moves";
    EXPECT_EQ(g.result, movedLast);
  } else if (g.ending == "ply-limit" && games == Games::LevelMatch) {
    EXPECT_EQ(g.moves.size(), static_cast<std::size_t>(kLevelMatchMaxPlies));
    EXPECT_EQ(g.result, "draw");
  } else {
    ADD_FAILURE() << "unknown ending " << g.ending;
  }
}

}  // namespace printed
