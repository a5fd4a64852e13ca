#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "engine/assets/SoundPack.h"

namespace {

class SoundPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("sound-pack-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    pack_.sounds["Audio/Click"] = {0.0f, 0.5f, -0.25f};
    pack_.sounds["Audio/Loop"] = assets::Samples(4800, 0.125f);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Bytes() {
    std::ifstream in(path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Put(const std::string& bytes) {
    std::ofstream(path(), std::ios::binary | std::ios::trunc) << bytes;
  }
  std::filesystem::path path() const { return dir_ / "sounds.pack"; }

  std::filesystem::path dir_;
  assets::SoundPack pack_;
};

TEST_F(SoundPackTest, ReadsBackWhatWasWrittenSampleForSample) {
  ASSERT_EQ(pack_.Write(path()), "");
  std::string error = "stale";
  const assets::SoundPack read = assets::SoundPack::Read(path(), error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(read.sounds, pack_.sounds);
}

TEST_F(SoundPackTest, AnUnusableFileReadsAsNoPackAndSaysWhy) {
  ASSERT_EQ(pack_.Write(path()), "");
  const std::string good = Bytes();
  std::string nan = good;
  const float bad = std::numeric_limits<float>::quiet_NaN();
  nan.replace(nan.size() - sizeof bad, sizeof bad, reinterpret_cast<const char*>(&bad), sizeof bad);
  std::string huge = good;
  huge.replace(huge.find("Audio/Click") + 11, 4, "\xff\xff\xff\x7f", 4);  // its count
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {"empty", "", "not a sound pack"},
      {"another file", "RIFF....WAVEfmt ", "not a sound pack"},
      {"cut short", good.substr(0, good.size() - 3), "cut short"},
      {"trailing bytes", good + "x", "cut short"},
      {"a count past the end", huge, "cut short"},
      {"samples that are no sound", nan, "holds no sound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(c.bytes);
    std::string error;
    EXPECT_TRUE(assets::SoundPack::Read(path(), error).sounds.empty());
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_NE(error.find(path().string()), std::string::npos) << "names the file";
  }
  std::string error;
  EXPECT_TRUE(assets::SoundPack::Read(dir_ / "missing.pack", error).sounds.empty());
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
