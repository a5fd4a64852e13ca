#include "engine/backend/sdl_gl/UiFingerprint.h"

#include <imgui.h>

#include <cstring>

namespace engine {

void UiFingerprint::Add(const void* bytes, std::size_t size) {
  const std::size_t at = now_.size();
  now_.resize(at + size);
  if (size > 0) {
    std::memcpy(now_.data() + at, bytes, size);
  }
}

bool UiFingerprint::Update(const ImDrawData& data) {
  now_.clear();
  // Each list is written with its sizes, so no two interfaces read the same.
  Add(&data.DisplayPos, sizeof data.DisplayPos);
  Add(&data.DisplaySize, sizeof data.DisplaySize);
  Add(&data.CmdListsCount, sizeof data.CmdListsCount);
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    const int sizes[3] = {list.VtxBuffer.Size, list.IdxBuffer.Size, list.CmdBuffer.Size};
    Add(sizes, sizeof sizes);
    Add(list.VtxBuffer.Data, sizeof(ImDrawVert) * static_cast<std::size_t>(list.VtxBuffer.Size));
    Add(list.IdxBuffer.Data, sizeof(ImDrawIdx) * static_cast<std::size_t>(list.IdxBuffer.Size));
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      // Field by field: the struct's padding holds whatever was there.
      const ImTextureID texture = cmd.GetTexID();
      Add(&cmd.ClipRect, sizeof cmd.ClipRect);
      Add(&texture, sizeof texture);
      Add(&cmd.VtxOffset, sizeof cmd.VtxOffset);
      Add(&cmd.IdxOffset, sizeof cmd.IdxOffset);
      Add(&cmd.ElemCount, sizeof cmd.ElemCount);
      const bool callback = cmd.UserCallback != nullptr;
      Add(&callback, sizeof callback);
    }
  }
  const bool changed = !known_ || now_ != last_;
  known_ = true;
  now_.swap(last_);
  return changed;
}

}  // namespace engine
