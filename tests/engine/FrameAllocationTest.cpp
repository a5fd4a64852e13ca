// A steady frame of pointer, wheel, key and text input through the UI makes no
// heap allocation: every buffer on that path lives from frame to frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "engine/Engine.h"
#include "engine/InputFeed.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace {

bool g_counting = false;
long g_allocations = 0;

}  // namespace

// Every form of plain new and delete goes through malloc here, counted. GCC,
// inlining these, takes the pointers freed for ones that came from the
// built-in new and warns of a mismatch: here new is malloc too.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_counting) {
    ++g_allocations;
  }
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size) {
  if (void* p = operator new(size, std::nothrow)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace engine {
namespace {

TEST(FrameAllocationTest, ASteadyFrameOfInputThroughTheUiAllocatesNothing) {
  Engine e;
  e.SetScreenSize({1280, 720});
  InputFeed feed(e);
  auto& canvas = e.CreateObject("Canvas").AddComponent<Canvas>();
  int clicks = 0;
  for (int i = 0; i < 12; ++i) {
    auto& b = e.CreateObject("Button" + std::to_string(i), &canvas.transform());
    auto& face = b.AddComponent<Image>();
    face.anchoredPosition = {static_cast<float>(i % 4) * 300 - 450,
                             static_cast<float>(i / 4) * 200 - 200};
    auto& label = e.CreateObject("Label" + std::to_string(i), &b.transform()).AddComponent<Text>();
    label.text = "BUTTON";
    b.AddComponent<Button>().onClick.AddListener([&clicks] { ++clicks; });
  }
  auto& field = e.CreateObject("Field", &canvas.transform());
  field.AddComponent<Image>().anchoredPosition = {0, 400};
  field.AddComponent<InputField>().characterLimit(8);

  // Taps, hovering, a wheel step, a key and typing, frame after frame.
  auto frame = [&](int i) {
    // Along the middle row of buttons (and the gaps between them).
    const float x = 340 + static_cast<float>(i / 4 % 7) * 100;
    feed.MouseMove({x, 360});
    if (i % 4 == 0) {
      feed.MouseButton(0, true, {x, 360});
    } else if (i % 4 == 1) {
      feed.MouseButton(0, false, {x, 360});
    }
    if (i % 5 == 0) {
      feed.Wheel(1);
    }
    feed.Key("tab", i % 2 == 0);
    feed.Text("a");
    e.Tick(1.0 / 60);
  };
  for (int i = 0; i < 60; ++i) {
    frame(i);
  }
  g_counting = true;
  for (int i = 60; i < 360; ++i) {
    frame(i);
  }
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_GT(clicks, 10) << "the frames did press buttons";
}

}  // namespace
}  // namespace engine
