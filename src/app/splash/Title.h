#pragma once

#include <string>
#include <vector>

namespace splash {

// A line of text as a coverage mask (0..1, rows from the top), set in DejaVu
// Sans Bold through Dear ImGui's font baker.
struct Title {
  int width = 0;
  int height = 0;
  std::vector<float> alpha;

  // Sets `text` at `pixelSize`; when the font file is missing, ImGui's own
  // font stands in and `warning` says so.
  static Title Set(const std::string& text, float pixelSize, std::string& warning);
};

}  // namespace splash
