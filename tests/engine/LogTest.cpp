#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

TEST(LogEscapeTest, OutsideTextCannotForgeLinesOrSteerTheTerminal) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"Player1", "Player1"},
      {"Zoë 王", "Zoë 王"},
      {"a\nerror: forged line", "a\\nerror: forged line"},
      {"\r\t", "\\r\\t"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"back\\slash", "back\\\\slash"},  // so an escape in the text reads as text
      {"c1 \xc2\x9b"
       "31m",
       "c1 \\u009b31m"},  // CSI as one character
      {"sep\xe2\x80\xa8"
       "x",
       "sep\\u2028x"},  // line separator
      {"rtl\xe2\x80\xae"
       "gpj",
       "rtl\\u202egpj"},  // direction override
      {"bad \xff\xfe", "bad \\xff\\xfe"},
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"cut \xe2\x82", "cut \\xe2\\x82"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Log::Escape(c.in), c.out) << c.in;
  }
}

TEST(LogEscapeTest, LongValuesAreCutAtACharacterAndSayTheirLength) {
  const std::string huge(10 * 1024 * 1024, 'x');
  const std::string shown = Log::Escape(huge);
  EXPECT_EQ(shown, std::string(Log::kMaxValueBytes, 'x') + "... (10485760 bytes)");

  // Two-byte characters across the limit: the one that does not fit whole goes.
  std::string accents;
  for (int i = 0; i < 5; ++i) {
    accents += "é";
  }
  EXPECT_EQ(Log::Escape(accents, 5), "éé... (10 bytes)");
  EXPECT_EQ(Log::Escape(accents, 10), accents) << "exactly at the limit is not cut";
  EXPECT_EQ(Log::Escape("", 0), "");
}

// The room client's I/O thread logs while the game does: every line arrives
// whole, none is lost.
TEST(LogTest, LinesFromManyThreadsAtOnceAllArriveWhole) {
  constexpr int kThreads = 6;
  constexpr int kLines = 2000;
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      const std::string line = "thread " + std::to_string(t) + std::string(40, 'x');
      for (int i = 0; i < kLines; ++i) {
        Log::Info(line);
      }
    });
  }
  for (int i = 0; i < 100; ++i) {
    capture.Count("thread 0");  // read while they write
  }
  for (std::thread& th : threads) {
    th.join();
  }
  ASSERT_EQ(capture.Snapshot().size(), static_cast<std::size_t>(kThreads * kLines));
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(capture.Count("thread " + std::to_string(t) + std::string(40, 'x')), kLines);
  }
}

}  // namespace
}  // namespace engine
