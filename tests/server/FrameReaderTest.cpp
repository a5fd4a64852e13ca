/*
 * Builds WebSocket frames by hand, feeds them to a FrameReader in pieces of a chosen size and
 * compares the events it reports with an expected list. ClientFrame and Join make the byte stream;
 * FeedInPieces runs a new reader over it and returns what a Recorder collected. As each run has
 * its own reader, nothing carries over from one case or piece size to the next. The last test goes
 * the other way and checks the raw bytes FrameWriter appends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/FrameReader.h"
#include "server/FrameWriter.h"

namespace server {
namespace {

using Kind = FrameReader::Kind;

// What the reader told, with payloads copied out.
struct Heard {
  Kind kind;
  bool binary;
  // Stays 0 in the events expected here, except for Close and Fail.
  std::uint16_t code;
  std::string payload;
  bool operator==(const Heard&) const = default;
};

class Recorder : public FrameReader::Sink {
 public:
  void OnFrame(const FrameReader::Event& e) override {
    // Close and Fail bring their words in `text`, the other kinds their data in `payload`. A close
    // frame holding 03 e8 "bye" is thus recorded as code 1000 with payload "bye".
    heard.push_back({e.kind, e.binary, e.code,
                     e.kind == Kind::Close || e.kind == Kind::Fail
                         ? std::string(e.text)
                         : std::string(e.payload.begin(), e.payload.end())});
  }
  std::vector<Heard> heard;
};

// A client frame: masked, with the length in the shortest form unless `wide`.
std::vector<std::uint8_t> ClientFrame(std::uint8_t first, const std::string& payload,
                                      bool wide = false, bool masked = true) {
  // `first` is the whole first byte, final bit and opcode together: 0x82 is a complete binary
  // message, 0x02 opens a fragmented one and 0x80 ends it. Tests can therefore also set reserved
  // bits or unknown opcodes.
  std::vector<std::uint8_t> f{first};
  const std::uint8_t mask = masked ? 0x80 : 0;
  const std::size_t n = payload.size();
  // 300 bytes give 126, 1, 44 in the length fields; "wide" with `wide` set gives 126, 0, 4. There
  // is no 64-bit form here, so payloads must not exceed 65535 bytes.
  if (n < 126 && !wide) {
    f.push_back(static_cast<std::uint8_t>(mask | n));
  } else if (n <= 0xffff) {
    f.push_back(mask | 126);
    f.push_back(static_cast<std::uint8_t>(n >> 8));
    f.push_back(static_cast<std::uint8_t>(n));
  }
  const std::uint8_t key[4] = {0x37, 0xfa, 0x21, 0x3d};
  if (masked) {
    f.insert(f.end(), key, key + 4);
  }
  for (std::size_t i = 0; i < n; ++i) {
    // The key repeats every four bytes, counted from the start of the payload: 'm' (0x6d) at index
    // 0 goes out as 0x6d ^ 0x37 = 0x5a.
    f.push_back(static_cast<std::uint8_t>(payload[i]) ^ (masked ? key[i % 4] : 0));
  }
  return f;
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  for (const auto& p : parts) {
    all.insert(all.end(), p.begin(), p.end());
  }
  return all;
}

std::vector<Heard> FeedInPieces(std::vector<std::uint8_t> bytes, std::size_t piece,
                                std::size_t max = 4096) {
  FrameReader reader(max);
  Recorder r;
  // The last piece may be short: 10 bytes in pieces of 3 are fed as 3, 3, 3 and 1.
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    std::vector<std::uint8_t> chunk(
        bytes.begin() + static_cast<std::ptrdiff_t>(at),
        bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at + piece, bytes.size())));
    reader.Feed(chunk, r);
  }
  // Streams passed in must end on a whole frame, or bytes would still be held here. It also holds
  // after a fail that stops the reading: the reader may not keep the rest.
  EXPECT_EQ(reader.Held(), 0u);
  return r.heard;
}

// However the reads split the bytes, the same messages come out, fragmented
// ones whole, with control frames between their fragments in place.
TEST(FrameReader, MessagesComeOutWholeHoweverTheReadsSplitThem) {
  const std::string big(300, 'x');
  // The ping sits between "frag" and "mented" to show that a control frame does not break up a
  // message. The close payload is written as two literals because 'b' is a hex digit and would
  // otherwise be taken into the \xe8 escape.
  const auto stream = Join({
      ClientFrame(0x82, "move"),
      ClientFrame(0x82, big),
      ClientFrame(0x82, "wide", /*wide=*/true),
      ClientFrame(0x02, "frag"),
      ClientFrame(0x89, "p"),
      ClientFrame(0x80, "mented"),
      ClientFrame(0x81, "h\xc3\xa9"),
      ClientFrame(0x8a, ""),
      ClientFrame(0x82, ""),
      ClientFrame(0x88,
                  "\x03\xe8"
                  "bye"),
  });
  // The ping comes before "fragmented", since a message is reported only once its final fragment
  // is in.
  const std::vector<Heard> want = {
      {Kind::Message, true, 0, "move"},
      {Kind::Message, true, 0, big},
      {Kind::Message, true, 0, "wide"},
      {Kind::Ping, false, 0, "p"},
      {Kind::Message, true, 0, "fragmented"},
      {Kind::Message, false, 0, "h\xc3\xa9"},
      {Kind::Pong, false, 0, ""},
      {Kind::Message, true, 0, ""},
      {Kind::Close, false, 1000, "bye"},
  };
  // Small pieces cut through headers, masks and payloads at shifting places; 150 splits the
  // 300-byte payload, and the stream's own size delivers many frames in one read.
  for (std::size_t piece :
       {stream.size(), std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{150}}) {
    EXPECT_EQ(FeedInPieces(stream, piece), want) << "pieces of " << piece;
  }
}

// Frames that break the rules: the close code to answer with, and whether
// anything after them is still read.
TEST(FrameReader, BrokenFramesFailWithTheirCloseCode) {
  // Follows each broken frame as a probe: it is heard only if the reader still reads on.
  const auto ping = ClientFrame(0x89, "after");
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::uint16_t code;
    bool readsOn;
  };
  // Framing errors (1002) end the reading, while bad text (1007) and oversize (1009) leave the
  // frame borders known, so later control frames are still found. The long ping is one byte over
  // the 125 a control frame may hold. Close bytes 03 ed are 1005, which may not be sent. The two
  // 3000-byte fragments each fit the 4096 limit, but their sum of 6000 does not.
  const std::vector<Case> cases = {
      {"unmasked", ClientFrame(0x82, "x", false, /*masked=*/false), 1002, false},
      {"reserved bit", ClientFrame(0xc2, "x"), 1002, false},
      {"unknown opcode", ClientFrame(0x83, "x"), 1002, false},
      {"fragmented ping", ClientFrame(0x09, "x"), 1002, false},
      {"long ping", ClientFrame(0x89, std::string(126, 'x')), 1002, false},
      {"lone continuation", ClientFrame(0x80, "x"), 1002, false},
      {"new message inside one", Join({ClientFrame(0x02, "a"), ClientFrame(0x82, "b")}), 1002,
       false},
      {"one-byte close", ClientFrame(0x88, "\x03"), 1002, false},
      {"reserved close code", ClientFrame(0x88, std::string("\x03\xed", 2)), 1002, false},
      {"text not UTF-8", ClientFrame(0x81, "\xc3\x28"), 1007, true},
      {"surrogate in text", ClientFrame(0x81, "\xed\xa0\x80"), 1007, true},
      {"overlong in text", ClientFrame(0x81, "\xc0\xaf"), 1007, true},
      {"too big", ClientFrame(0x82, std::string(5000, 'x')), 1009, true},
      {"too big in fragments",
       Join({ClientFrame(0x02, std::string(3000, 'x')), ClientFrame(0x80, std::string(3000, 'y'))}),
       1009, true},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{4096}}) {
      const std::vector<Heard> heard = FeedInPieces(Join({c.bytes, ping}), piece);
      ASSERT_FALSE(heard.empty()) << c.what;
      EXPECT_EQ(heard[0].kind, Kind::Fail) << c.what;
      EXPECT_EQ(heard[0].code, c.code) << c.what;
      const std::vector<Heard> rest(heard.begin() + 1, heard.end());
      const std::vector<Heard> after = {{Kind::Ping, false, 0, "after"}};
      // Comparing the whole remainder also catches a second fail or a message let through after
      // the first.
      EXPECT_EQ(rest, c.readsOn ? after : std::vector<Heard>{})
          << c.what << " in pieces of " << piece;
    }
  }
}

// After a fail only control frames count: the peer's close can still be
// read, its data is not.
TEST(FrameReader, AfterAFailOnlyTheClosingHandshakeIsHeard) {
  const auto stream =
      Join({ClientFrame(0x81, "\xff"), ClientFrame(0x82, "late"), ClientFrame(0x88, "\x03\xef")});
  // "late" leaves no event at all, while the close bytes 03 ef are read as 1007.
  EXPECT_EQ(FeedInPieces(stream, 5),
            (std::vector<Heard>{{Kind::Fail, false, 1007, "text not UTF-8"},
                                {Kind::Close, false, 1007, ""}}));
}

// The server's frames decode as a client would read them: unmasked, in the
// shortest length form, a close with its code and a reason cut to fit.
TEST(FrameWriter, FramesHaveTheShortestHeaderAndACloseFits) {
  std::vector<std::uint8_t> out;
  FrameWriter::Binary(out, std::vector<std::uint8_t>(3, 7));
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0x82, 3, 7, 7, 7}));
  out.clear();
  FrameWriter::Binary(out, std::vector<std::uint8_t>(300, 1));
  // 300 is 1 * 256 + 44, high byte first, and the size is these 4 header bytes plus 300.
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 4),
            (std::vector<std::uint8_t>{0x82, 126, 1, 44}));
  EXPECT_EQ(out.size(), 304u);
  out.clear();
  FrameWriter::Ping(out);
  // Both calls append to the same buffer, so the close starts at index 2, after the two bytes of
  // the empty ping.
  FrameWriter::Close(out, 4004, std::string(200, 'r'));
  EXPECT_EQ(out[0], 0x89);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 0x88);
  // 125 is the most a control frame may carry: 2 bytes of code and 123 of the 200 r's.
  EXPECT_EQ(out[3], 125);
  EXPECT_EQ((out[4] << 8) | out[5], 4004);
  EXPECT_EQ(out.size(), 4u + 125u);
}

}  // namespace
}  // namespace server
