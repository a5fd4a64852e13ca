/*
 * Stores a set of named sounds in one binary file and loads it back. After the magic line come the
 * rate and the number of sounds, then for each sound its name length, name, sample count and raw
 * floats. Write builds the whole file in memory first; Read loads it whole, then walks it with
 * Reader, checking every length before using it. A failed Read explains itself in error and
 * returns a default pack.
 */
#include "engine/assets/SoundPack.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace assets {

namespace {

constexpr std::string_view kMagic = "cornerchess sounds 1\n";
// Longer than any sound or loop of ours, short enough that a damaged count
// cannot ask for gigabytes.
constexpr std::uint32_t kMostSamples = 10 * 60 * kSoundRate;
constexpr std::uint32_t kLongestPath = 256;

static_assert(std::endian::native == std::endian::little, "the pack stores little-endian floats");

// Low byte first whatever the machine: 258 goes out as 2, 1, 0, 0.
void PutWord(std::string& out, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<char>((word >> (8 * i)) & 0xff));
  }
}

// Reads through a buffer, failing once anything asked for runs past its end.
struct Reader {
  const std::vector<char>& bytes;
  std::size_t at = 0;
  bool ok = true;

  std::uint32_t Word() {
    std::uint32_t word = 0;
    if (!Take(4)) {
      return 0;
    }
    for (int i = 0; i < 4; ++i) {
      // Take has already moved past the word, hence at - 4. The unsigned cast keeps a byte of 0x80
      // or more from sign-extending over the higher bits.
      word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at - 4 + i])) << (8 * i);
    }
    return word;
  }
  bool Take(std::size_t n) {
    // Comparing with what is left, not at + n with the size, cannot overflow, since at never
    // passes the end. Once false, ok stays false.
    ok = ok && bytes.size() - at >= n;
    if (ok) {
      at += n;
    }
    return ok;
  }
};

}  // namespace

std::string SoundPack::Write(const std::filesystem::path& path) const {
  std::string out(kMagic);
  PutWord(out, static_cast<std::uint32_t>(rate));
  PutWord(out, static_cast<std::uint32_t>(sounds.size()));
  for (const auto& [name, samples] : sounds) {
    PutWord(out, static_cast<std::uint32_t>(name.size()));
    out += name;
    PutWord(out, static_cast<std::uint32_t>(samples.size()));
    const std::size_t at = out.size();
    out.resize(at + samples.size() * sizeof(float));
    std::memcpy(out.data() + at, samples.data(), samples.size() * sizeof(float));
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  // Closing flushes the last bytes, so a failure there still shows in the test below.
  file.close();
  if (!file) {
    return "cannot write the sounds to " + path.string();
  }
  return "";
}

SoundPack SoundPack::Read(const std::filesystem::path& path, std::string& error) {
  SoundPack pack;
  // Opened at its end so that tellg gives the size.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    error = "no sounds in " + path.string() + " (cannot open it)";
    return pack;
  }
  // In one read: the pack is megabytes, and a start waits for it.
  std::vector<char> bytes(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)));
  file.seekg(0);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    error = "no sounds in " + path.string() + " (cannot read it)";
    return pack;
  }
  auto fail = [&](const std::string& why) {
    error = "the sounds in " + path.string() + " are unusable (" + why + ")";
    return SoundPack{};
  };
  if (bytes.size() < kMagic.size() || std::string_view(bytes.data(), kMagic.size()) != kMagic) {
    return fail("not a sound pack");
  }
  Reader in{bytes, kMagic.size()};
  pack.rate = static_cast<int>(in.Word());
  const std::uint32_t count = in.Word();
  // A file that ends before the rate is left to the last check, which calls it cut short instead
  // of blaming a rate of 0.
  if (in.ok && pack.rate != kSoundRate) {
    return fail("made at " + std::to_string(pack.rate) + " Hz");
  }
  for (std::uint32_t i = 0; in.ok && i < count; ++i) {
    const std::uint32_t length = in.Word();
    if (!in.ok || length > kLongestPath || !in.Take(length)) {
      return fail("cut short or damaged");
    }
    std::string name(bytes.data() + in.at - length, length);
    const std::uint32_t n = in.Word();
    if (!in.ok || n > kMostSamples || !in.Take(std::size_t{n} * sizeof(float))) {
      return fail("cut short or damaged");
    }
    Samples samples(n);
    std::memcpy(samples.data(), bytes.data() + in.at - std::size_t{n} * sizeof(float),
                std::size_t{n} * sizeof(float));
    for (const float s : samples) {
      if (!(std::abs(s) <= 4.0f)) {  // NaN fails too
        return fail(name + " holds no sound");
      }
    }
    pack.sounds.emplace(std::move(name), std::move(samples));
  }
  // Bytes left over after the last sound also fail the pack.
  if (!in.ok || in.at != bytes.size()) {
    return fail("cut short or damaged");
  }
  error.clear();
  return pack;
}

}  // namespace assets
