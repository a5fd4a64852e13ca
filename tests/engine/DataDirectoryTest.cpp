#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/DataDirectory.h"

namespace engine {
namespace {

TEST(DataDirectoryTest, FollowsTheOverrideThenXdgThenHome) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    const char* expected;
  };
  const Case cases[] = {
      {"override wins",
       {{"CORNERCHESS_DATA_DIR", "/srv/cc"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/home/p"}},
       "/srv/cc"},
      {"empty override is unset",
       {{"CORNERCHESS_DATA_DIR", ""}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/home/p"}},
       "/x/cornerchess"},
      {"xdg before home",
       {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}},
       "/x/data/cornerchess"},
      {"empty xdg is unset",
       {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}},
       "/home/p/.local/share/cornerchess"},
      {"relative xdg is ignored",
       {{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/home/p"}},
       "/home/p/.local/share/cornerchess"},
      {"home alone", {{"HOME", "/home/p"}}, "/home/p/.local/share/cornerchess"},
      {"nothing known", {{"HOME", ""}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto env = [&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) {
        return std::nullopt;
      }
      return it->second;
    };
    EXPECT_EQ(DataDirectory(env), std::filesystem::path(c.expected));
  }
}

}  // namespace
}  // namespace engine
