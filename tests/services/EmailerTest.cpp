#include <gtest/gtest.h>

#include "services/Emailer.h"

namespace {

TEST(EmailerTest, EscapesAsFormDataWithSpacesAsPercentTwenty) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {
      {"", ""},
      {"Hello world", "Hello%20world"},
      {"a+b", "a%2Bb"},
      {"a + b", "a%20%2B%20b"},
      {"you & me", "you%20%26%20me"},
      {"a=1&b=2?#", "a%3D1%26b%3D2%3F%23"},
      {"100%", "100%25"},
      {"keep-_.*", "keep-_.*"},
      {"~!'()", "%7E%21%27%28%29"},
      {"caf\xc3\xa9", "caf%C3%A9"},
      {"\xe2\x99\x9e knight", "%E2%99%9E%20knight"},
      {"line1\nline2", "line1%0D%0Aline2"},
      {"line1\r\nline2\rline3", "line1%0D%0Aline2%0D%0Aline3"},
      {"\n\n", "%0D%0A%0D%0A"},
      {"tab\there", "tab%09here"},
      {"a/b\\c", "a%2Fb%5Cc"},
      {"<\"'>", "%3C%22%27%3E"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Emailer::MyEscapeURL(c.text), c.escaped) << c.text;
  }
}

}  // namespace
