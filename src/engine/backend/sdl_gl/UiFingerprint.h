#pragma once

#include <cstddef>
#include <optional>
#include <vector>

struct ImDrawData;

namespace engine {

// Everything the interface's picture depends on, as ImGui's draw data hands
// it to the driver: the display's size, every list's vertices and indices,
// and every command's clip, texture and range. Two frames with the same
// record draw the same pixels, as long as no texture they name changed in
// between. Recorded part by part (a part being, say, one widget), so that a
// change can be bounded to the parts it touched. Reuses its buffers, so a
// steady frame allocates nothing.
class UiFingerprint {
 public:
  // Where one part begins in the only draw list, and who drew it: the same
  // key in two frames is the same part, drawn the same or otherwise.
  struct Mark {
    const void* key = nullptr;
    int vertex = 0, index = 0;
  };
  // Bounds in the draw data's pixels, origin at the top left.
  struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };

  // Records `data`, each mark's part running up to the next mark, and says
  // whether it draws other pixels than the last record (true the first time
  // and after Forget).
  bool Update(const ImDrawData& data, const std::vector<Mark>& marks = {});
  void Forget() { known_ = false; }
  // After a change: what the changed parts covered then and cover now, or
  // nothing when that is not known (the first record, another display, or
  // draw data not in one list).
  std::optional<Box> changed() const { return changed_; }

 private:
  struct Part {
    const void* key;
    std::size_t begin, end;  // its words in the record
    Box box;
  };
  // Adds one part's words and bounds to now_ / parts_.
  void AddPart(const ImDrawData& data, const void* key, int v0, int v1, int i0, int i1);
  void Add(const void* bytes, std::size_t size);
  bool SamePart(const Part& a, const Part& b) const;

  std::vector<unsigned char> now_, last_;
  std::vector<Part> parts_, lastParts_;
  std::vector<unsigned> indices_;  // one part's, counted from its first vertex
  std::optional<Box> changed_;
  bool known_ = false;
};

}  // namespace engine
