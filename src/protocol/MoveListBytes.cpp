/*
 * Converts between a list of Int16 records and the binary stream that .NET's BinaryFormatter makes
 * of a List<short[]>. Serialize writes one fixed layout through Writer: header, list object, item
 * array, records, end marker. Deserialize runs a Parse over the bytes in three steps that must
 * keep their order: Header reads the header and the list object, Rest reads the objects after it
 * up to the end marker, and Result builds the list. Objects name each other by id and a reference
 * may come before its target, so references are resolved only once all bytes are read.
 */
#include "protocol/MoveListBytes.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <map>
#include <set>
#include <string_view>

namespace protocol {
namespace {

// Record kinds of the stream.
enum Record : std::uint8_t {
  kHeader = 0,
  kSystemClassWithMembersAndTypes = 4,
  kBinaryArray = 7,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
};
// Member type kinds.
enum BinaryType : std::uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
};
// Primitive type codes are a numbering of their own: 7 means Int16 here, but an array of
// primitives among the member type kinds and a binary array among the record kinds. The position
// in the stream decides which one applies.
constexpr std::uint8_t kInt16 = 7;
constexpr std::uint8_t kInt32 = 8;
// Shapes of a binary array. Serialize writes the jagged one; ItemArray takes either, as long as
// the rank is 1.
constexpr std::uint8_t kArraySingle = 0;
constexpr std::uint8_t kArrayJagged = 1;

constexpr std::string_view kListType =
    "System.Collections.Generic.List`1[[System.Int16[], mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
// Other runtime versions name the same type with another assembly version.
constexpr std::string_view kListTypePrefix = "System.Collections.Generic.List`1[[System.Int16[],";
constexpr std::string_view kItemsType = "System.Int16[][]";
// The order counts: Serialize writes types and values in this order, and ReadList's order[] is
// indexed by it (0 items, 1 size, 2 version).
constexpr std::string_view kMembers[] = {"_items", "_size", "_version"};

// Ids that Serialize hands out: three records get 3, 4 and 5. The reader does not expect these
// numbers, only positive ids that are not repeated.
constexpr std::int32_t kListId = 1;
constexpr std::int32_t kItemsId = 2;
constexpr std::int32_t kFirstRecordId = 3;

constexpr std::size_t kMaxNameBytes = 1024;

// ---- writing ----

class Writer {
 public:
  void U8(std::uint8_t v) { out_.push_back(v); }
  // Low byte first. Going through unsigned keeps the shifts free of sign effects: -1 goes out as
  // FF FF FF FF.
  void I32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
      out_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
  }
  void I16(std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out_.push_back(static_cast<std::uint8_t>(u));
    out_.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  // Length in 7-bit groups, low group first, then the UTF-8 bytes.
  void String(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    // A set top bit says that another group follows: a length of 200 is written as C8 01. The test
    // stands at the end so that an empty string still writes its single 0 byte.
    do {
      std::uint8_t b = n & 0x7f;
      n >>= 7;
      U8(n != 0 ? static_cast<std::uint8_t>(b | 0x80) : b);
    } while (n != 0);
    out_.insert(out_.end(), s.begin(), s.end());
  }
  // Moves the buffer out, so this must be the last call on a Writer.
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

// A list grown by Add from empty: 0, then 4, then doubling.
std::int32_t CapacityFor(std::size_t count) {
  if (count == 0) {
    return 0;
  }
  // Above 2^30 the next power of two would be 2^31, which an int32 cannot hold, so the count
  // itself is used, capped at INT_MAX.
  if (count > (std::size_t{1} << 30)) {
    return static_cast<std::int32_t>(std::min<std::size_t>(count, INT_MAX));
  }
  // Examples: 3 records give 4, 5 give 8, and 8 stay 8.
  return static_cast<std::int32_t>(std::max<std::size_t>(4, std::bit_ceil(count)));
}

// ---- reading ----

class Reader {
 public:
  // Keeps only a view, so the bytes must outlive the Reader.
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

  std::size_t Left() const { return in_.size() - pos_; }
  bool AtEnd() const { return pos_ == in_.size(); }

  // Like I32 and I16, checks the bytes left before touching anything: on failure neither the
  // position nor the output changes.
  bool U8(std::uint8_t& v) {
    if (Left() < 1) {
      return false;
    }
    v = in_[pos_++];
    return true;
  }
  bool I32(std::int32_t& v) {
    if (Left() < 4) {
      return false;
    }
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
      u |= static_cast<std::uint32_t>(in_[pos_++]) << (8 * i);
    }
    v = static_cast<std::int32_t>(u);
    return true;
  }
  bool I16(std::int16_t& v) {
    if (Left() < 2) {
      return false;
    }
    // The bytes are joined as an unsigned value and the sign comes from the last cast: FF FF reads
    // as -1.
    const auto u = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
    pos_ += 2;
    v = static_cast<std::int16_t>(u);
    return true;
  }
  // Fails on a length of more than five groups, at or beyond 2^31, beyond
  // `max`, or beyond the bytes that are left.
  bool String(std::string& s, std::size_t max) {
    std::uint32_t n = 0;
    for (int shift = 0;; shift += 7) {
      std::uint8_t b = 0;
      if (shift > 28 || !U8(b)) {
        return false;
      }
      // The fifth group holds bits 28-34. Bit 31 and up make no valid
      // length, and past bit 31 they would fall out of 32 bits and turn a huge
      // length into a small one.
      if (shift == 28 && (b & 0x7f) > 0x07) {
        return false;
      }
      n |= static_cast<std::uint32_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) {
        break;
      }
    }
    // Checked before the copy, so a length that the bytes cannot back allocates nothing.
    if (n > static_cast<std::uint32_t>(INT_MAX) || n > max || n > Left()) {
      return false;
    }
    s.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return true;
  }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
};

// Reading state: every object by id, and the list's own fields.
struct Parse {
  explicit Parse(std::span<const std::uint8_t> bytes) : in(bytes) {}

  Reader in;
  std::string error;
  // Ids of the list, the item array and the records together, so no two objects of any sort can
  // share one.
  std::set<std::int32_t> ids;
  // Filled in whatever order the records arrive; the order of the moves comes from slots, not from
  // here.
  std::map<std::int32_t, std::vector<std::int16_t>> records;
  std::int32_t itemsRef = 0;        // what the list's _items points at
  std::int32_t itemsId = 0;         // the item array met in the stream
  std::vector<std::int32_t> slots;  // its elements: record ids, 0 for null
  // Stays -1 until _size is read; Result refuses a negative value.
  std::int32_t size = -1;

  // Keeps the first reason, which is the most exact one: a caller further out may call Fail again
  // without hiding it. Returning false lets a check end with "return Fail(...)".
  bool Fail(std::string why) {
    if (error.empty()) {
      error = std::move(why);
    }
    return false;
  }
  bool Truncated() { return Fail("the bytes end inside a record"); }

  bool NewId(std::int32_t id) {
    if (id <= 0) {
      return Fail("an object id is not positive");
    }
    if (!ids.insert(id).second) {
      return Fail("an object id is used twice");
    }
    return true;
  }

  bool Header() {
    std::uint8_t kind = 0;
    std::int32_t root = 0, header = 0, major = 0, minor = 0;
    if (!in.U8(kind)) {
      return Truncated();
    }
    if (kind != kHeader) {
      return Fail("the bytes do not start with a serialization header");
    }
    if (!in.I32(root) || !in.I32(header) || !in.I32(major) || !in.I32(minor)) {
      return Truncated();
    }
    // Only version 1.0 is read; Serialize writes the same pair.
    if (major != 1 || minor != 0) {
      return Fail("unknown serialization format version");
    }
    (void)header;
    return ReadList(root);
  }

  // The root: List`1 of Int16[] with its three members and their types.
  bool ReadList(std::int32_t root) {
    std::uint8_t kind = 0;
    std::int32_t id = 0, count = 0;
    std::string name;
    if (!in.U8(kind)) {
      return Truncated();
    }
    if (kind != kSystemClassWithMembersAndTypes) {
      return Fail("the object is not a List<short[]>");
    }
    if (!in.I32(id) || !in.String(name, kMaxNameBytes)) {
      return Truncated();
    }
    // NewId runs only when the ids match. If it fails, its own reason is already stored and the
    // one given here is dropped.
    if (id != root || !NewId(id)) {
      return Fail("the root object's id does not match the header");
    }
    if (!name.starts_with(kListTypePrefix) || !name.ends_with("]]")) {
      return Fail("the object is not a List<short[]>");
    }
    if (!in.I32(count)) {
      return Truncated();
    }
    // Must come before the reads below, which fill arrays of exactly three.
    if (count != 3) {
      return Fail("the list does not have its three members");
    }
    std::string names[3];
    for (std::string& n : names) {
      if (!in.String(n, kMaxNameBytes)) {
        return Truncated();
      }
    }
    std::uint8_t types[3] = {};
    for (std::uint8_t& t : types) {
      if (!in.U8(t)) {
        return Truncated();
      }
    }
    std::string typeNames[3];
    std::uint8_t primitives[3] = {};
    for (int i = 0; i < 3; ++i) {
      if (!AdditionalInfo(types[i], typeNames[i], primitives[i])) {
        return false;
      }
    }
    // Members may come in any order; each must appear once with its own type.
    int order[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i) {
      for (int m = 0; m < 3; ++m) {
        // Names in the order _size, _items, _version give order = {1, 0, 2}. A name that comes
        // twice is taken once and leaves another member at -1, which the check below refuses.
        if (names[i] == kMembers[m] && order[m] < 0) {
          order[m] = i;
        }
      }
    }
    if (order[0] < 0 || order[1] < 0 || order[2] < 0) {
      return Fail("the list's members are not _items, _size and _version");
    }
    const int items = order[0];
    if (types[items] != kSystemClass || typeNames[items] != kItemsType) {
      return Fail("the list's _items is not a short[][]");
    }
    for (int m : {order[1], order[2]}) {
      if (types[m] != kPrimitive || primitives[m] != kInt32) {
        return Fail("the list's _size or _version is not an Int32");
      }
    }
    // Values follow the stream's member order, so the loop runs over i and not over kMembers. The
    // value of _version is read only to step past it.
    for (int i = 0; i < 3; ++i) {
      if (i == items) {
        if (!ItemsValue()) {
          return false;
        }
        continue;
      }
      std::int32_t v = 0;
      if (!in.I32(v)) {
        return Truncated();
      }
      if (i == order[1]) {
        size = v;
      }
    }
    return true;
  }

  // Reads what a type kind carries after it: a primitive code, a type name, a name with a library
  // id, or nothing. Kinds that ReadList refuses later are still read here, since skipping their
  // bytes would shift everything after them.
  bool AdditionalInfo(std::uint8_t type, std::string& typeName, std::uint8_t& primitive) {
    switch (type) {
      case kPrimitive:
      case kPrimitiveArray:
        return in.U8(primitive) || Truncated();
      case kSystemClass:
        return in.String(typeName, kMaxNameBytes) || Truncated();
      case kClass: {
        std::int32_t library = 0;
        return (in.String(typeName, kMaxNameBytes) && in.I32(library)) || Truncated();
      }
      case kString:
      case kObject:
      case kObjectArray:
      case kStringArray:
        return true;
      default:
        return Fail("unknown member type");
    }
  }

  // The value of _items: a reference to the item array, or the array itself.
  bool ItemsValue() {
    std::uint8_t kind = 0;
    if (!in.U8(kind)) {
      return Truncated();
    }
    if (kind == kMemberReference) {
      return in.I32(itemsRef) || Truncated();
    }
    if (kind == kBinaryArray) {
      if (!ItemArray()) {
        return false;
      }
      itemsRef = itemsId;
      return true;
    }
    if (kind == kObjectNull) {
      return Fail("the list has no item array");
    }
    return Fail("unexpected record for the list's items");
  }

  // A short[][]: one rank, no lower bound, elements that are Int16 arrays.
  bool ItemArray() {
    std::int32_t id = 0, rank = 0, length = 0;
    std::uint8_t arrayType = 0, elementType = 0, primitive = 0;
    if (!in.I32(id) || !in.U8(arrayType) || !in.I32(rank)) {
      return Truncated();
    }
    // 0 can stand for "none yet" because NewId admits positive ids only.
    if (itemsId != 0) {
      return Fail("more than one item array");
    }
    if (!NewId(id)) {
      return false;
    }
    if ((arrayType != kArrayJagged && arrayType != kArraySingle) || rank != 1) {
      return Fail("the item array is not a one-dimensional array");
    }
    if (!in.I32(length)) {
      return Truncated();
    }
    // This bound also limits slots, which never grows past length.
    if (length < 0 || static_cast<std::size_t>(length) > MoveListBytes::kMaxRecords) {
      return Fail("the item array is too long");
    }
    if (!in.U8(elementType) || !in.U8(primitive)) {
      return Truncated();
    }
    if (elementType != kPrimitiveArray || primitive != kInt16) {
      return Fail("the item array's elements are not short[]");
    }
    itemsId = id;
    const auto total = static_cast<std::size_t>(length);
    // One record may fill several slots, so the loop counts slots and not records. The cases that
    // add a slot themselves use continue; the null cases break out of the switch to the shared
    // check below it.
    while (slots.size() < total) {
      std::uint8_t kind = 0;
      if (!in.U8(kind)) {
        return Truncated();
      }
      std::int32_t nulls = 0;
      switch (kind) {
        case kMemberReference: {
          std::int32_t ref = 0;
          if (!in.I32(ref)) {
            return Truncated();
          }
          if (ref <= 0) {
            return Fail("a reference is not positive");
          }
          slots.push_back(ref);
          continue;
        }
        case kArraySinglePrimitive: {
          std::int32_t inner = 0;
          if (!Int16Array(&inner)) {
            return false;
          }
          // A record written in place is stored under its id, so its slot looks just like a
          // reference.
          slots.push_back(inner);
          continue;
        }
        case kObjectNull:
          nulls = 1;
          break;
        case kObjectNullMultiple256: {
          std::uint8_t n = 0;
          if (!in.U8(n)) {
            return Truncated();
          }
          nulls = n;
          break;
        }
        case kObjectNullMultiple:
          if (!in.I32(nulls)) {
            return Truncated();
          }
          break;
        default:
          return Fail("unexpected record inside the item array");
      }
      // A run of 0 would fill nothing and is refused. With length 8 and 5 slots filled, a run may
      // hold 3 nulls at most.
      if (nulls <= 0 || static_cast<std::size_t>(nulls) > total - slots.size()) {
        return Fail("a run of nulls does not fit the item array");
      }
      slots.insert(slots.end(), static_cast<std::size_t>(nulls), 0);
    }
    return true;
  }

  // One move record; the kind byte has been read.
  bool Int16Array(std::int32_t* idOut) {
    std::int32_t id = 0, length = 0;
    std::uint8_t primitive = 0;
    if (!in.I32(id) || !in.I32(length) || !in.U8(primitive)) {
      return Truncated();
    }
    if (!NewId(id)) {
      return false;
    }
    if (primitive != kInt16) {
      return Fail("a record is not an array of Int16");
    }
    if (length < 0 || static_cast<std::size_t>(length) > MoveListBytes::kMaxValuesPerRecord) {
      return Fail("a record is too long");
    }
    // Counts every record in the stream, including those that no slot points at.
    if (records.size() >= MoveListBytes::kMaxRecords) {
      return Fail("too many records");
    }
    // Checked before the allocation: 3 values need 6 bytes. It also means that the I16 calls below
    // cannot fail, so their results are not tested.
    if (in.Left() < 2 * static_cast<std::size_t>(length)) {
      return Truncated();
    }
    std::vector<std::int16_t> values(static_cast<std::size_t>(length));
    for (std::int16_t& v : values) {
      in.I16(v);
    }
    records.emplace(id, std::move(values));
    *idOut = id;
    return true;
  }

  // The objects after the root, up to the end marker, which must end the bytes.
  bool Rest() {
    for (;;) {
      std::uint8_t kind = 0;
      if (!in.U8(kind)) {
        return Fail("the bytes end before the end marker");
      }
      switch (kind) {
        case kBinaryArray:
          if (!ItemArray()) {
            return false;
          }
          break;
        case kArraySinglePrimitive: {
          std::int32_t unused = 0;
          if (!Int16Array(&unused)) {
            return false;
          }
          break;
        }
        case kMessageEnd:
          return in.AtEnd() || Fail("bytes follow the end marker");
        default:
          return Fail("unexpected record " + std::to_string(kind));
      }
    }
  }

  std::optional<MoveListBytes::MoveList> Result() {
    // The array must have been read and must also be the one that _items points at.
    if (itemsId == 0 || itemsRef != itemsId) {
      Fail("the list's item array is missing");
      return std::nullopt;
    }
    // The array may be longer than the list, as its length is the list's capacity: size 5 with 8
    // slots is normal.
    if (size < 0 || static_cast<std::size_t>(size) > slots.size()) {
      Fail("the list's size does not fit its item array");
      return std::nullopt;
    }
    // Looks at all slots, also those past size, so a dangling reference in the spare part refuses
    // the list too.
    for (std::int32_t ref : slots) {
      if (ref != 0 && records.find(ref) == records.end()) {
        Fail("a reference points at no record");
        return std::nullopt;
      }
    }
    MoveListBytes::MoveList out;
    out.reserve(static_cast<std::size_t>(size));
    for (std::int32_t i = 0; i < size; ++i) {
      const std::int32_t ref = slots[static_cast<std::size_t>(i)];
      // Nulls are allowed only as spare capacity, from index size on.
      if (ref == 0) {
        Fail("the list holds a null record");
        return std::nullopt;
      }
      // Copied, not moved, because two slots may name the same record.
      out.push_back(records.at(ref));
    }
    return out;
  }
};

}  // namespace

// Output depends on the list alone, so equal lists give equal bytes. The limits on records and
// values per record are checked in Deserialize, not here.
std::vector<std::uint8_t> MoveListBytes::Serialize(const MoveList& toSerialize) {
  const auto count = static_cast<std::int32_t>(toSerialize.size());
  const std::int32_t capacity = CapacityFor(toSerialize.size());
  Writer w;
  w.U8(kHeader);
  w.I32(kListId);
  w.I32(-1);
  w.I32(1);
  w.I32(0);

  w.U8(kSystemClassWithMembersAndTypes);
  w.I32(kListId);
  w.String(kListType);
  w.I32(3);
  for (std::string_view m : kMembers) {
    w.String(m);
  }
  // The three type kinds in member order, then the extra information of each in the same order,
  // then the three values. ReadList takes them apart in this sequence.
  w.U8(kSystemClass);
  w.U8(kPrimitive);
  w.U8(kPrimitive);
  w.String(kItemsType);
  w.U8(kInt32);
  w.U8(kInt32);
  w.U8(kMemberReference);
  w.I32(kItemsId);
  w.I32(count);
  w.I32(count);  // one Add per record

  w.U8(kBinaryArray);
  w.I32(kItemsId);
  w.U8(kArrayJagged);
  w.I32(1);
  // The array's length is the capacity, not the count; the slots left over are written as nulls
  // below.
  w.I32(capacity);
  w.U8(kPrimitiveArray);
  w.U8(kInt16);
  for (std::int32_t i = 0; i < count; ++i) {
    w.U8(kMemberReference);
    w.I32(kFirstRecordId + i);
  }
  // Picks the shortest form for the spare slots: 3 records leave 1 null, 5 leave 3 in the one-byte
  // form, 513 leave 511 in the four-byte form, and 4 leave none, so nothing is written.
  const std::int32_t nulls = capacity - count;
  if (nulls == 1) {
    w.U8(kObjectNull);
  } else if (nulls > 1 && nulls < 256) {
    w.U8(kObjectNullMultiple256);
    w.U8(static_cast<std::uint8_t>(nulls));
  } else if (nulls >= 256) {
    w.U8(kObjectNullMultiple);
    w.I32(nulls);
  }

  // Must number the records as the reference loop above did, or slots would point at the wrong
  // record.
  for (std::int32_t i = 0; i < count; ++i) {
    const auto& record = toSerialize[static_cast<std::size_t>(i)];
    w.U8(kArraySinglePrimitive);
    w.I32(kFirstRecordId + i);
    w.I32(static_cast<std::int32_t>(record.size()));
    w.U8(kInt16);
    for (std::int16_t v : record) {
      w.I16(v);
    }
  }
  w.U8(kMessageEnd);
  return w.Take();
}

std::optional<MoveListBytes::MoveList> MoveListBytes::Deserialize(
    std::span<const std::uint8_t> toDeserialize, std::string* whyNot) {
  Parse p(toDeserialize);
  std::optional<MoveList> out;
  // Result relies on everything that the two earlier steps collected, so it runs only when both
  // succeed.
  if (p.Header() && p.Rest()) {
    out = p.Result();
  }
  // The reason is written on failure only; after a success the caller's string keeps what it held.
  if (!out && whyNot != nullptr) {
    *whyNot = p.error.empty() ? "the bytes are not a move list" : p.error;
  }
  return out;
}

}  // namespace protocol
