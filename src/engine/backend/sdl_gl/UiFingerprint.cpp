/*
 * Turns ImGui's draw data into one flat byte record per frame and compares it with the previous
 * one to tell whether, and where, the picture changed. Update writes a header, then has AddPart
 * append each marked part with its bounds; several lists, or marks that do not fit, are recorded
 * whole and without bounds. Parts are then matched with the last frame's, the boxes of those that
 * differ are united, and the two records swap places to make this frame the next call's reference.
 */
#include "engine/backend/sdl_gl/UiFingerprint.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// A box without area is ignored, so the zeroed box a union starts from does not drag it to the
// origin: {0,0,0,0} with {10,10,20,20} gives {10,10,20,20}.
UiFingerprint::Box Union(const UiFingerprint::Box& a, const UiFingerprint::Box& b) {
  if (a.x1 <= a.x0 || a.y1 <= a.y0) {
    return b;
  }
  if (b.x1 <= b.x0 || b.y1 <= b.y0) {
    return a;
  }
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

void UiFingerprint::Add(const void* bytes, std::size_t size) {
  const std::size_t at = now_.size();
  now_.resize(at + size);
  // An empty ImVector has null Data, which memcpy must not be given even for zero bytes.
  if (size > 0) {
    std::memcpy(now_.data() + at, bytes, size);
  }
}

void UiFingerprint::AddPart(const ImDrawData& data, const void* key, int v0, int v1, int i0,
                            int i1) {
  const ImDrawList& list = *data.CmdLists[0];
  Part part{key, now_.size(), 0, {}};
  const int sizes[2] = {v1 - v0, i1 - i0};
  Add(sizes, sizeof sizes);
  Add(list.VtxBuffer.Data + v0, sizeof(ImDrawVert) * static_cast<std::size_t>(v1 - v0));
  for (int v = v0; v < v1; ++v) {
    const ImVec2 p = list.VtxBuffer.Data[v].pos;
    part.box = v == v0 ? Box{p.x, p.y, p.x, p.y}
                       : Box{std::min(part.box.x0, p.x), std::min(part.box.y0, p.y),
                             std::max(part.box.x1, p.x), std::max(part.box.y1, p.y)};
  }
  // Its indices and commands as they would read had it been drawn first, so
  // that a part that grew before it leaves it the same.
  indices_.clear();
  for (const ImDrawCmd& cmd : list.CmdBuffer) {
    // One command can span several parts, so only its overlap with this part counts: indices 0 to
    // 30 against a part at 12 to 24 give 12.
    const int from = std::max(i0, static_cast<int>(cmd.IdxOffset));
    const int to = std::min(i1, static_cast<int>(cmd.IdxOffset + cmd.ElemCount));
    if (from >= to) {
      continue;
    }
    for (int i = from; i < to; ++i) {
      // With a VtxOffset of 0, index 42 in a part starting at vertex 40 is stored as 2; if earlier
      // parts grow by 4 vertices, 46 - 44 is still 2.
      indices_.push_back(list.IdxBuffer.Data[i] + cmd.VtxOffset - static_cast<unsigned>(v0));
    }
    // Field by field: the struct's padding holds whatever was there.
    const ImTextureID texture = cmd.GetTexID();
    const int count = to - from;
    const bool callback = cmd.UserCallback != nullptr;
    Add(&cmd.ClipRect, sizeof cmd.ClipRect);
    Add(&texture, sizeof texture);
    Add(&count, sizeof count);
    Add(&callback, sizeof callback);
  }
  Add(indices_.data(), sizeof(unsigned) * indices_.size());
  part.end = now_.size();
  parts_.push_back(part);
}

// The order of arguments matters: a's offsets point into now_, b's into last_.
bool UiFingerprint::SamePart(const Part& a, const Part& b) const {
  return a.end - a.begin == b.end - b.begin &&
         std::memcmp(now_.data() + a.begin, last_.data() + b.begin, a.end - a.begin) == 0;
}

bool UiFingerprint::Update(const ImDrawData& data, const std::vector<Mark>& marks) {
  now_.clear();
  parts_.clear();
  // The header: what every part is drawn into.
  Add(&data.DisplayPos, sizeof data.DisplayPos);
  Add(&data.DisplaySize, sizeof data.DisplaySize);
  Add(&data.CmdListsCount, sizeof data.CmdListsCount);
  const std::size_t header = now_.size();
  bool bounded = data.CmdListsCount == 1;
  if (bounded) {
    const ImDrawList& list = *data.CmdLists[0];
    // What comes before the first mark is a part of its own.
    int v = 0, i = 0;
    const void* key = nullptr;
    for (const Mark& mark : marks) {
      // Marks must run forward through both buffers and stay inside them; two at the same position
      // are fine and give an empty part.
      if (mark.vertex < v || mark.index < i || mark.vertex > list.VtxBuffer.Size ||
          mark.index > list.IdxBuffer.Size) {
        bounded = false;  // not marks of this list
        break;
      }
      AddPart(data, key, v, mark.vertex, i, mark.index);
      key = mark.key;
      v = mark.vertex;
      i = mark.index;
    }
    if (bounded) {
      AddPart(data, key, v, list.VtxBuffer.Size, i, list.IdxBuffer.Size);
    }
  }
  if (!bounded) {
    parts_.clear();
    // Drops what parts before the bad mark already wrote, keeping the header.
    now_.resize(header);
    for (int n = 0; n < data.CmdListsCount; ++n) {
      const ImDrawList& list = *data.CmdLists[n];
      const int sizes[3] = {list.VtxBuffer.Size, list.IdxBuffer.Size, list.CmdBuffer.Size};
      Add(sizes, sizeof sizes);
      Add(list.VtxBuffer.Data, sizeof(ImDrawVert) * static_cast<std::size_t>(list.VtxBuffer.Size));
      Add(list.IdxBuffer.Data, sizeof(ImDrawIdx) * static_cast<std::size_t>(list.IdxBuffer.Size));
      for (const ImDrawCmd& cmd : list.CmdBuffer) {
        const ImTextureID texture = cmd.GetTexID();
        const bool callback = cmd.UserCallback != nullptr;
        Add(&cmd.ClipRect, sizeof cmd.ClipRect);
        Add(&texture, sizeof texture);
        Add(&cmd.VtxOffset, sizeof cmd.VtxOffset);
        Add(&cmd.IdxOffset, sizeof cmd.IdxOffset);
        Add(&cmd.ElemCount, sizeof cmd.ElemCount);
        Add(&callback, sizeof callback);
      }
    }
  }

  bool changed = !known_ || now_.size() < header || last_.size() < header ||
                 std::memcmp(now_.data(), last_.data(), header) != 0;
  // Without parts on both sides the records can only be compared as a whole, and no box is
  // reported.
  if (changed || parts_.empty() || lastParts_.empty()) {
    changed = changed || now_ != last_;
    changed_.reset();
  } else {
    // Parts are matched by key from the front and from the back; those in
    // between were added, removed or moved, and count as changed.
    Box box{};
    std::size_t front = 0;
    const std::size_t n = parts_.size(), m = lastParts_.size();
    while (front < n && front < m && parts_[front].key == lastParts_[front].key) {
      if (!SamePart(parts_[front], lastParts_[front])) {
        box = Union(box, Union(parts_[front].box, lastParts_[front].box));
      }
      ++front;
    }
    std::size_t back = 0;
    // The limits keep the two runs from overlapping. Going from keys A B C D to A C D, front is 1
    // and back is 2, which leaves only the old B, whose box is added below.
    while (back < n - front && back < m - front &&
           parts_[n - 1 - back].key == lastParts_[m - 1 - back].key) {
      const Part& a = parts_[n - 1 - back];
      const Part& b = lastParts_[m - 1 - back];
      if (!SamePart(a, b)) {
        box = Union(box, Union(a.box, b.box));
      }
      ++back;
    }
    for (std::size_t k = front; k < n - back; ++k) {
      box = Union(box, parts_[k].box);
    }
    for (std::size_t k = front; k < m - back; ++k) {
      box = Union(box, lastParts_[k].box);
    }
    // A part that covers nothing changes nothing, wherever it comes and goes.
    changed = box.x1 > box.x0 && box.y1 > box.y0;
    changed_ = box;
  }
  known_ = true;
  // Records and part lists swap together because the parts hold offsets into their own record.
  now_.swap(last_);
  parts_.swap(lastParts_);
  return changed;
}

}  // namespace engine
