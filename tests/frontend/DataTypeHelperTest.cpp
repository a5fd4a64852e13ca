#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/DataTypeHelper.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using MoveList = DataTypeHelper::MoveList;

// Builds a stream from hex pairs and raw text, so expected bytes read like a dump.
class Stream {
 public:
  Stream& H(std::string_view hex) {
    int digit = -1;
    for (char c : hex) {
      int v = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                     : -1;
      if (v < 0) {
        continue;
      }
      if (digit < 0) {
        digit = v;
      } else {
        bytes_.push_back(static_cast<std::uint8_t>(digit * 16 + v));
        digit = -1;
      }
    }
    return *this;
  }
  Stream& S(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  Bytes Get() const { return bytes_; }

 private:
  Bytes bytes_;
};

constexpr std::string_view kListType =
    "System.Collections.Generic.List`1[[System.Int16[], mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

// Header and the List`1 class record with its member types, up to the values.
Stream ListHead() {
  Stream s;
  s.H("00 01000000 FFFFFFFF 01000000 00000000");  // header: root 1, no headers, v1.0
  s.H("04 01000000 8001").S(kListType);           // class record, 128-byte name
  s.H("03000000 06").S("_items").H("05").S("_size").H("08").S("_version");
  s.H("03 00 00 10").S("System.Int16[][]").H("08 08");  // _items a system class; two Int32
  return s;
}

// Two castling records as the platform writes them: capacity 4, two nulls.
Bytes TwoRecordStream() {
  Stream s = ListHead();
  s.H("09 02000000 02000000 02000000");                // _items -> #2, _size 2, _version 2
  s.H("07 02000000 01 01000000 04000000 07 07");       // #2: jagged, rank 1, length 4, of short[]
  s.H("09 03000000 09 04000000 0D 02");                // -> #3, -> #4, two nulls
  s.H("0F 03000000 04000000 07 0400 0000 0600 0000");  // #3: short[4] {4, 0, 6, 0}
  s.H("0F 04000000 04000000 07 0700 0000 0500 0000");  // #4: short[4] {7, 0, 5, 0}
  s.H("0B");
  return s.Get();
}

const MoveList kCastling = {{4, 0, 6, 0}, {7, 0, 5, 0}};

TEST(DataTypeHelperTest, WritesThePlatformsRecordStream) {
  EXPECT_EQ(DataTypeHelper::Serialize(kCastling), TwoRecordStream());

  Stream empty = ListHead();
  empty.H("09 02000000 00000000 00000000");  // a new list: empty item array
  empty.H("07 02000000 01 01000000 00000000 07 07");
  empty.H("0B");
  EXPECT_EQ(DataTypeHelper::Serialize({}), empty.Get());
}

TEST(DataTypeHelperTest, RoundTripsListsOfRecords) {
  std::vector<std::int16_t> extremes = {INT16_MIN, -1, 0, 1, INT16_MAX};
  const MoveList cases[] = {
      {},
      {{1, 2, 3, 4}},
      kCastling,
      {{}, extremes},
      MoveList(5, {0, 1, 7, 7}),    // past the first capacity of 4: one null after 5
      MoveList(300, {3, 3, 4, 4}),  // 212 nulls need the four-byte null run
      MoveList(DataTypeHelper::kMaxRecords, std::vector<std::int16_t>(64, -7)),
  };
  for (const MoveList& list : cases) {
    SCOPED_TRACE(list.size());
    std::string why;
    const auto back = DataTypeHelper::Deserialize(DataTypeHelper::Serialize(list), &why);
    ASSERT_TRUE(back.has_value()) << why;
    EXPECT_EQ(*back, list);
  }
}

TEST(DataTypeHelperTest, ReadsTheVariantsOtherWritersProduce) {
  // The item array inline as the member's value, written as a "single" array,
  // with the element records inline and null slots one by one.
  Stream s = ListHead();
  s.H("07 02000000 00 01000000 03000000 07 07");
  s.H("0F 05000000 02000000 07 0100 FFFF");
  s.H("0A 0A");
  s.H("01000000 09000000");  // _size 1, _version 9
  s.H("0B");
  std::string why;
  const auto back = DataTypeHelper::Deserialize(s.Get(), &why);
  ASSERT_TRUE(back.has_value()) << why;
  EXPECT_EQ(*back, (MoveList{{1, -1}}));
}

// A valid stream with the bytes at `at` replaced.
Bytes Patched(Bytes b, std::size_t at, const Bytes& with) {
  b.resize(std::max(b.size(), at + with.size()));
  std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  return b;
}

Bytes Cut(Bytes b, std::size_t at, const Bytes& tail) {
  b.resize(at);
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

// A valid stream with `count` bytes at `at` replaced by `with`.
Bytes Spliced(Bytes b, std::size_t at, std::size_t count, const Bytes& with) {
  const auto pos = b.begin() + static_cast<std::ptrdiff_t>(at);
  b.erase(pos, pos + static_cast<std::ptrdiff_t>(count));
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), with.begin(), with.end());
  return b;
}

TEST(DataTypeHelperTest, RefusesHostileBytesWithAReason) {
  const Bytes good = TwoRecordStream();
  const std::size_t head = ListHead().Get().size();
  const std::size_t arrayLength = head + 13 + 10;  // the item array's length field
  const std::size_t firstRecord = head + 13 + 16 + 12;
  const std::size_t typeName = 17 + 1 + 4 + 2;

  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;  // words the error must contain
  };
  const Case cases[] = {
      {"empty", {}, "end inside"},
      {"not a header", Patched(good, 0, {0x01}), "header"},
      {"format version 2", Patched(good, 9, {0x02}), "version"},
      {"a list of Int32[]", Patched(good, typeName + 45, {'3', '2'}), "not a List<short[]>"},
      {"a null root", Cut(good, 17, {0x0A, 0x0B}), "not a List<short[]>"},
      {"a name claiming 2^31 bytes", Cut(good, typeName - 2, {0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'S'}),
       "end inside"},
      {"an item array claiming 2^31 slots", Cut(good, arrayLength, {0xFF, 0xFF, 0xFF, 0x7F, 7, 7}),
       "too long"},
      {"a record claiming 2^31 values",
       Cut(good, firstRecord + 5, {0xFF, 0xFF, 0xFF, 0x7F, 7, 1, 0}), "too long"},
      {"a record of 65 values", DataTypeHelper::Serialize({std::vector<std::int16_t>(65, 1)}),
       "too long"},
      {"a list of 4097 records", DataTypeHelper::Serialize(MoveList(4097, {1, 1, 2, 2})),
       "too long"},
      {"a size beyond the item array", Patched(good, head + 5, {0x05}), "size"},
      {"a negative size", Patched(good, head + 5, {0xFF, 0xFF, 0xFF, 0xFF}), "size"},
      {"a record of Int32", Patched(good, firstRecord + 9, {0x08}), "Int16"},
      {"a null inside the size", Spliced(good, head + 13 + 16, 5, {0x0A}), "null record"},
      {"a dangling reference", Patched(good, head + 13 + 16 + 1, {0x63}), "points at no record"},
      {"a reference to the list itself", Patched(good, head + 13 + 16 + 1, {0x01}),
       "points at no record"},
      {"an id used twice", Patched(good, firstRecord + 18 + 1, {0x03}), "twice"},
      {"nulls overflowing the array", Patched(good, head + 13 + 16 + 10 + 1, {0x09}), "nulls"},
      {"an unknown record", Patched(good, firstRecord, {0x06}), "unexpected record"},
      {"trailing garbage", Cut(good, good.size(), {0x00}), "follow the end"},
      {"no end marker", Cut(good, good.size() - 1, {}), "before the end marker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(DataTypeHelper::Deserialize(c.bytes, &why).has_value());
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST(DataTypeHelperTest, ALengthInFiveGroupsKeepsItsHighBits) {
  // The first member name's length byte; "_items" is 6 bytes.
  const Bytes good = TwoRecordStream();
  const std::size_t at = 17 + 1 + 4 + 2 + kListType.size() + 4;
  ASSERT_EQ(good[at], 6);
  ASSERT_EQ(good[at + 1], '_');
  struct Case {
    std::uint8_t fifth;
    bool ok;
  };
  // 6 in five groups: only a fifth group of 0-7 keeps the value below 2^31;
  // from 0x10 on its high bits would be lost and 2^32 + 6 would read as 6.
  const Case cases[] = {{0x00, true}, {0x10, false}, {0x11, false}, {0x70, false}, {0x7f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fifth));
    const Bytes b = Spliced(good, at, 1, {0x86, 0x80, 0x80, 0x80, c.fifth});
    EXPECT_EQ(DataTypeHelper::Deserialize(b).has_value(), c.ok);
  }
}

TEST(DataTypeHelperTest, EveryPrefixOfAValidStreamIsRefused) {
  const Bytes good = TwoRecordStream();
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::string why;
    const Bytes prefix(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(DataTypeHelper::Deserialize(prefix, &why).has_value()) << "length " << n;
    EXPECT_FALSE(why.empty()) << "length " << n;
  }
}

TEST(DataTypeHelperTest, EverySingleByteFlipEitherFailsOrStaysWithinTheLimits) {
  const Bytes good = TwoRecordStream();
  int refused = 0;
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
      Bytes b = good;
      b[i] ^= mask;
      std::string why;
      const auto back = DataTypeHelper::Deserialize(b, &why);
      if (!back) {
        ++refused;
        EXPECT_FALSE(why.empty());
        continue;
      }
      // Only the values and _version carry no structure: the shape survives.
      ASSERT_EQ(back->size(), 2u) << "byte " << i;
      EXPECT_EQ((*back)[0].size(), 4u);
      EXPECT_EQ((*back)[1].size(), 4u);
    }
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
