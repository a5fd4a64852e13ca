// Draws the real match scene with Mesa's software OpenGL in a virtual display
// (ctest runs this binary under xvfb-run) and reads the pixels back.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Math.h"
#include "engine/PrefStore.h"
#include "engine/Renderable.h"
#include "engine/Transform.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/backend/sdl_gl/SceneRenderer.h"
#include "presentation/OpeningView.h"
#include "scenes/Scenes.h"

namespace {

// Switched on just round the renderer's own draw calls in the last test, so what googletest and
// the fixture allocate is left out. The flag is global and not per thread, so while it is set an
// allocation made through operator new on any thread counts.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

}  // namespace

// Counts the allocations made while a test asks for it. Every form is
// replaced, so that what one form allocates another may free.
namespace {

// An align of 0 means the default alignment, which malloc already gives. Returns null on failure,
// and the callers decide whether that becomes an exception.
void* Allocate(std::size_t size, std::size_t align = 0) {
  if (gCounting) {
    ++gAllocations;
  }
  // malloc(0) may return null, which the throwing forms would take for running out of memory. One
  // byte gives an empty request a real address.
  size = size != 0 ? size : 1;
  if (align > alignof(std::max_align_t)) {
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 40 bytes at
    // 32 become (40 + 31) / 32 * 32 = 64.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
  }
  return std::malloc(size);
}

void* AllocateOrThrow(std::size_t size, std::size_t align = 0) {
  if (void* p = Allocate(size, align)) {
    return p;
  }
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) {
  return AllocateOrThrow(n);
}
void* operator new[](std::size_t n) {
  return AllocateOrThrow(n);
}
// The nothrow forms call Allocate directly, so a failure reaches the caller as null. Throwing out
// of a noexcept function would end the program.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
  return AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
// Memory from malloc and from aligned_alloc is both released with free, so each form of delete
// below can ignore the size and alignment it is given. free also accepts null, as delete must.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace engine {
namespace {

// The size of the target, the window and the engine's screen alike. World points are turned into
// pixels without any scaling, so these must stay equal.
constexpr int kWidth = 480;
constexpr int kHeight = 270;

struct Rgb {
  float r, g, b;
  // The Rec. 709 weights for brightness. They add up to 1, so white gives 1 and pure green 0.7152,
  // and the thresholds in the tests are fractions of full white.
  float luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

// One window and context for the whole binary: contexts are slow to make.
class Gl : public ::testing::Environment {
 public:
  // Runs once before the first test. Creating the context also makes it current, which the OpenGL
  // calls after it rely on, and the framebuffer is filled in and checked before any test draws
  // into it.
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL reads these attributes when the window and context are made, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window = SDL_CreateWindow("render test", 0, 0, kWidth, kHeight,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    // Our own target, so that what is read back does not depend on the window.
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    // Without a depth attachment the depth test would pass for everything, and whatever was drawn
    // last would cover what stands nearer.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers[1]);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GL_FRAMEBUFFER_COMPLETE);
  }
  // The framebuffer and renderbuffers go with the context, so they need no deletes of their own.
  // The context goes before its window, and SDL last.
  void TearDown() override {
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
  }

  static inline SDL_Window* window = nullptr;
  static inline SDL_GLContext context = nullptr;
  static inline GLuint framebuffer = 0;
  static inline GLuint renderbuffers[2] = {0, 0};
};

// A test calls Open once to load a scene, changes the world through the engine, calls Draw, then
// reads colours back. The reading helpers see whatever the shared framebuffer holds at that
// moment, so a picture needed later must be copied out before the next draw.
class SceneRendererTest : public ::testing::Test {
 protected:
  void Open(const char* environment) {
    // The process id keeps test processes running side by side out of each other's preferences.
    // Tests within one process reuse the same path, which is why TearDown removes it.
    dir_ = std::filesystem::temp_directory_path() / ("render-test-" + std::to_string(getpid()));
    auto opened = PrefStore::Open(dir_ / PrefStore::kFileName);
    ASSERT_TRUE(opened.store) << opened.error;
    store_ = std::move(opened.store);
    // Stored before the scene is loaded, so that the choice is already there when the scene
    // starts.
    store_->SetString("TableType", environment);
    engine_ = std::make_unique<Engine>();
    engine_->SetAudioDevice(&backend_.audio());
    engine_->SetPrefs(store_.get());
    engine_->SetScreenSize({kWidth, kHeight});
    RegisterScenes(*engine_);
    ASSERT_TRUE(engine_->LoadScene("Game"));
    // Past the park's opening look over its trees, onto the board.
    for (int i = 0; i < 3 + static_cast<int>(OpeningView::kSeconds * 60); ++i) {
      // Fixed steps of a sixtieth of a second, not real time, so each run reaches the same state.
      // An opening of 2 seconds would take 3 + 120 = 123 ticks.
      engine_->Tick(1.0 / 60);
    }
    // Init returns an error text, and an empty one means success.
    ASSERT_EQ(renderer_.Init(), "");
  }

  // The engine was given a bare pointer to the store, so it goes first. The directory is removed
  // once the store that was opened in it is gone.
  void TearDown() override {
    engine_.reset();
    store_.reset();
    std::filesystem::remove_all(dir_);
  }

  void Draw(int width = kWidth, int height = kHeight) {
    glBindFramebuffer(GL_FRAMEBUFFER, Gl::framebuffer);
    renderer_.Draw(*engine_, width, height);
    glFinish();
    // For looking at a picture by eye: the variable names a file that gets the frame as a PPM
    // image. Each draw overwrites it, so the last one of the run remains.
    if (const char* dump = std::getenv("RENDER_TEST_DUMP")) {
      // Three bytes a pixel make rows of 1440 bytes, a multiple of 4, so OpenGL's default row
      // alignment adds no padding and the buffer fits exactly.
      std::vector<unsigned char> px(kWidth * kHeight * 3);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, Gl::framebuffer);
      glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, px.data());
      FILE* f = std::fopen(dump, "wb");
      std::fprintf(f, "P6 %d %d 255\n", kWidth, kHeight);
      // OpenGL hands out the bottom row first while PPM starts at the top, so rows are written
      // from 269 down to 0.
      for (int y = kHeight - 1; y >= 0; --y) std::fwrite(&px[y * kWidth * 3], 1, kWidth * 3, f);
      std::fclose(f);
    }
  }

  // x and y count from the lower left corner. The bytes become fractions from 0 to 1, so 51 reads
  // as 0.2.
  Rgb PixelAt(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Gl::framebuffer);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }

  // Where a point of the world lands in the picture, through the main camera.
  Rgb PixelOf(const Vector3& world) {
    const Vector3 s = Camera::main(*engine_)->WorldToScreenPoint(world);
    // The casts drop the fraction, which picks the pixel that contains the point. The y goes in
    // unflipped because both sides count upwards from the bottom.
    return PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  // Squares are one unit wide with their corners on whole numbers, so the half steps to the
  // middle: square (4, 2) is read at (4.5, 0, 2.5), on the board's surface.
  Rgb Square(int x, int y) { return PixelOf({x + 0.5f, 0, y + 0.5f}); }

  // The whole target as RGBA bytes, bottom row first. Comparing two of these with == demands the
  // same value in every channel of every pixel, alpha included.
  std::vector<unsigned char> Picture() {
    std::vector<unsigned char> px(kWidth * kHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Gl::framebuffer);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }

  // Returns the first match in the engine's list, or null when nothing stands there. Callers check
  // for null before using it.
  Renderable* RenderableAt(const Vector3& position) {
    for (Renderable* r : engine_->renderables()) {
      if (Approximately(r->transform().position(), position)) {
        return r;
      }
    }
    return nullptr;
  }

  NullBackend backend_;
  std::filesystem::path dir_;
  std::unique_ptr<PrefStore> store_;
  std::unique_ptr<Engine> engine_;
  // Destroyed with the fixture after each test, while the context still exists: the environment
  // tears that down only after the last test.
  SceneRenderer renderer_;
};

// Empty at the start, between the two armies.
constexpr int kLightSquares[][2] = {{5, 2}, {6, 1}, {2, 5}, {4, 3}};
// On dark squares x + y is even, on light ones odd: (4, 2) gives 6 and (5, 2) gives 7. A square
// added to either list has to keep to that and be empty at the start.
constexpr int kDarkSquares[][2] = {{4, 2}, {5, 1}, {2, 6}, {3, 5}};

TEST_F(SceneRendererTest, TheTavernShowsTheBlackAndWhiteWoodenBoard) {
  Open("tavern");
  Draw();
  for (const auto& light : kLightSquares) {
    for (const auto& dark : kDarkSquares) {
      // Each light square is held against each dark one, 16 pairs in all, so even the dimmest
      // light square must beat the brightest dark one, however unevenly the lamp falls.
      EXPECT_GT(Square(light[0], light[1]).luma(), Square(dark[0], dark[1]).luma() + 0.25f)
          << light[0] << light[1] << " against " << dark[0] << dark[1];
    }
  }
  EXPECT_LT(Square(4, 2).luma(), 0.4f) << "dark squares are dark, under the lamp too";
}

TEST_F(SceneRendererTest, TheParkShowsTheWhiteAndBrownMarbleBoard) {
  Open("park");
  Draw();
  for (const auto& light : kLightSquares) {
    const Rgb c = Square(light[0], light[1]);
    EXPECT_GT(c.luma(), 0.6f);
    // Red well above blue is what makes a white look warm, so the gap between the two is bounded
    // as well as the brightness.
    EXPECT_LT(c.r - c.b, 0.2f) << "white, not cream";
  }
  for (const auto& dark : kDarkSquares) {
    const Rgb c = Square(dark[0], dark[1]);
    EXPECT_GT(c.r, c.b + 0.08f) << "brown";
    EXPECT_LT(c.luma(), 0.55f);
  }
}

TEST_F(SceneRendererTest, PiecesReadAgainstTheSquaresAndHiddenOnesAreNotDrawn) {
  Open("tavern");
  Draw();
  // White's pawn on (4, 0), a dark square with nothing behind it from white's side.
  const Vector3 pawnBody{4.5f, 0.25f, 0.5f};
  // Kept as the reference for the end of the test, where the pawn shown again must give exactly
  // this value.
  const float onDark = PixelOf(pawnBody).luma();
  EXPECT_GT(onDark, Square(4, 2).luma() + 0.3f) << "ivory stands out on a dark square";
  Renderable* pawn = RenderableAt({4.5f, 0, 0.5f});
  ASSERT_NE(pawn, nullptr);
  // Hidden, disabled or in an inactive object: the same picture as not there.
  pawn->visible = false;
  Draw();
  const Rgb hidden = PixelOf(pawnBody);
  EXPECT_LT(hidden.luma(), onDark - 0.1f) << "the board shows through";
  pawn->visible = true;
  pawn->enabled(false);
  Draw();
  // Exact equality is meant: the same world through the same camera must give the same pixel,
  // whichever of the three ways took the pawn out.
  EXPECT_EQ(PixelOf(pawnBody).luma(), hidden.luma());
  pawn->enabled(true);
  pawn->gameObject().SetActive(false);
  Draw();
  EXPECT_EQ(PixelOf(pawnBody).luma(), hidden.luma());
  pawn->gameObject().SetActive(true);
  Draw();
  EXPECT_EQ(PixelOf(pawnBody).luma(), onDark);
  // Black's queen on a dark square keeps its highlights and rim.
  const Rgb queen = PixelOf({6.5f, 0.5f, 6.5f});
  const Rgb square = Square(4, 2);
  // The two differences are added so that either a change in brightness or one in redness is
  // enough to tell a dark piece from a dark square.
  EXPECT_GT(std::abs(queen.luma() - square.luma()) + std::abs(queen.r - square.r), 0.03f);
}

TEST_F(SceneRendererTest, AMarkerTintsItsSquare) {
  Open("tavern");
  Draw();
  const Rgb before = Square(4, 2);
  auto& marker = engine_->CreateObject("Marker");
  // The middle of square (4, 2), raised by 0.02 so that the marker does not fight the board's
  // surface for the same depth.
  marker.transform().position({4.5f, 0.02f, 2.5f});
  auto& look = marker.AddComponent<Renderable>();
  look.mesh = "Board/Marker";
  look.material = "Marker";
  look.color = Color::FromBytes(80, 220, 100);
  Draw();
  const Rgb after = Square(4, 2);
  EXPECT_GT(after.g, before.g + 0.1f);
  EXPECT_GT(after.g, after.r + 0.05f);
}

TEST_F(SceneRendererTest, TheSkyIsTheScenesOrElseTheCamerasOrElseTheClearColour) {
  Open("park");
  Camera* camera = Camera::main(*engine_);
  ASSERT_NE(camera, nullptr);
  camera->transform().eulerAngles({-70, 0, 0});  // up at the open sky
  // Mostly green, which neither sky is expected to look like. 200 of 255 is 0.784, and the
  // tolerance of 0.01 allows about two and a half byte steps.
  const Color clear = Color::FromBytes(10, 200, 30);
  camera->clearColor = clear;
  Draw();
  const Rgb day = PixelAt(kWidth / 2, kHeight / 2);
  EXPECT_GT(day.b, day.r + 0.15f) << "the park's own blue sky";
  engine_->renderSettings().skybox = "Sky/Night";
  Draw();
  EXPECT_LT(PixelAt(kWidth / 2, kHeight / 2).luma(), day.luma() - 0.3f);
  engine_->renderSettings().skybox = "Sky/Nowhere";
  Draw();
  const Rgb none = PixelAt(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(none.r, clear.r, 0.01f);
  EXPECT_NEAR(none.g, clear.g, 0.01f);
  // A sky that exists again, so the clear colour seen next can only come from the camera's flag
  // and not from a failed lookup.
  engine_->renderSettings().skybox = "Sky/Park";
  camera->clearFlags = CameraClearFlags::SolidColor;
  Draw();
  EXPECT_NEAR(PixelAt(kWidth / 2, kHeight / 2).g, clear.g, 0.01f);
}

TEST_F(SceneRendererTest, CamerasDrawInAscendingDepthAndOnlyLiveOnesDraw) {
  Open("tavern");
  auto& other = engine_->CreateObject("Other Camera");
  auto& camera = other.AddComponent<Camera>();
  camera.clearFlags = CameraClearFlags::SolidColor;
  camera.clearColor = Color::FromBytes(0, 0, 255);
  // From a height of 50, looking level, nothing of the scene is in view. Its picture is plain
  // blue, so one pixel in the middle tells whether this camera drew last.
  other.transform().position({4, 50, 4});  // looking along +Z over everything
  auto blue = [this] {
    const Rgb c = PixelAt(kWidth / 2, kHeight / 2);
    return c.b > 0.95f && c.r < 0.05f && c.g < 0.05f;
  };
  camera.depth = 5;
  Draw();
  EXPECT_TRUE(blue()) << "drawn last, over the board's camera";
  camera.depth = -5;
  Draw();
  EXPECT_FALSE(blue()) << "drawn first, under it";
  // Back to the depth at which it covered the picture. If it still drew, the middle would be blue,
  // so the checks below show that it was skipped.
  camera.depth = 5;
  camera.enabled(false);
  Draw();
  EXPECT_FALSE(blue());
  camera.enabled(true);
  other.SetActive(false);
  Draw();
  EXPECT_FALSE(blue());
}

TEST_F(SceneRendererTest, ThickFogHidesTheBoardInItsColour) {
  Open("tavern");
  RenderSettings& settings = engine_->renderSettings();
  ASSERT_TRUE(settings.fog) << "the tavern is foggy";
  settings.fogColor = Color::FromBytes(200, 40, 160);
  // Dense enough that the fog's colour replaces the board's almost wholly. The tolerance of 0.08,
  // about 20 byte steps, leaves room for what still comes through.
  settings.fogDensity = 1.0f;
  Draw();
  const Rgb c = Square(5, 2);
  EXPECT_NEAR(c.r, 200 / 255.0f, 0.08f);
  EXPECT_NEAR(c.g, 40 / 255.0f, 0.08f);
  settings.fog = false;
  Draw();
  // In the fog green was at most 0.157 + 0.08 = 0.237, so 0.4 can only be the light square itself
  // showing again.
  EXPECT_GT(Square(5, 2).g, 0.4f);
}

TEST_F(SceneRendererTest, AStillWorldIsDrawnOnceAndCopiedAfter) {
  Open("park");
  Draw();
  const long redraws = renderer_.redraws();
  const std::vector<unsigned char> first = Picture();
  // The match waits for the player: its clocks run, nothing on screen moves.
  for (int i = 0; i < 30; ++i) {
    engine_->Tick(1.0 / 60);
    glClearColor(1, 0, 1, 1);  // what is copied must cover the whole target
    // Lands in the test's own target, because the renderer leaves that bound when it returns. Any
    // pixel the copy missed would stay magenta and fail the comparison with the first picture.
    glClear(GL_COLOR_BUFFER_BIT);
    Draw();
  }
  EXPECT_EQ(renderer_.redraws(), redraws);
  EXPECT_TRUE(Picture() == first);
}

TEST_F(SceneRendererTest, WhatChangesInPartOfThePictureIsDrawnThereAsAWholeNewPictureWould) {
  Open("tavern");  // its trophy spins all the time, a step every three frames
  Draw();
  // Whether the picture drawn last is the one a fresh renderer draws whole.
  auto asAWholeNewPicture = [this] {
    const std::vector<unsigned char> drawn = Picture();
    SceneRenderer fresh;
    EXPECT_EQ(fresh.Init(), "");
    glBindFramebuffer(GL_FRAMEBUFFER, Gl::framebuffer);
    fresh.Draw(*engine_, kWidth, kHeight);
    EXPECT_EQ(fresh.partialRedraws(), 0);
    return drawn == Picture();
  };
  for (int i = 0; i < 30; ++i) {
    engine_->Tick(1.0 / 60);
    Draw();
  }
  // 30 frames at one step every three make 10 steps, each redrawn in part. The first of them has
  // no backdrop yet, which leaves 9 layered, and the whole first picture brings the redraws to 11.
  EXPECT_EQ(renderer_.partialRedraws(), 10);
  EXPECT_EQ(renderer_.layeredRedraws(), 9) << "from the second step, over a backdrop without it";
  EXPECT_EQ(renderer_.redraws(), 11);
  EXPECT_TRUE(asAWholeNewPicture());

  // Something seen through round it is drawn over it, never under.
  GameObject* trophy = engine_->Find("Trophy");
  ASSERT_NE(trophy, nullptr);
  auto& ghost = engine_->CreateObject("Ghost");
  ghost.transform().position(trophy->transform().position());
  // Same place but 1.3 times the size, so the ghost surrounds the trophy and overlaps the area
  // being redrawn. Its alpha of 0.4 makes it blend with what lies behind.
  ghost.transform().localScale(trophy->transform().lossyScale() * 1.3f);
  auto& glass = ghost.AddComponent<Renderable>();
  glass.mesh = "Piece/King";
  glass.color = Color(0.2f, 0.4f, 1.0f, 0.4f);
  for (int i = 0; i < 9; ++i) {
    engine_->Tick(1.0 / 60);
    Draw();
  }
  // Nine frames hold three steps. The new object forces a whole picture that takes in one of them,
  // and the other two are partial: 10 + 2 = 12. None may use the backdrop while the ghost
  // overlaps.
  EXPECT_EQ(renderer_.partialRedraws(), 12);
  EXPECT_EQ(renderer_.layeredRedraws(), 9);
  EXPECT_TRUE(asAWholeNewPicture());
  ghost.SetActive(false);
  for (int i = 0; i < 9; ++i) {
    engine_->Tick(1.0 / 60);
    Draw();
  }
  // Taking the ghost away forces a whole picture again, the next step is partial without a
  // backdrop, and the third is layered, one more than the 9 before.
  EXPECT_EQ(renderer_.layeredRedraws(), 10) << "a new backdrop once it spins alone again";
  EXPECT_TRUE(asAWholeNewPicture());
  // The next turn goes through the same poses: their pictures are copied in.
  const long layered = renderer_.layeredRedraws();
  for (int i = 0; i < 216 + 30; ++i) {  // a turn is 72 steps of 5 degrees
    engine_->Tick(1.0 / 60);
    Draw();
  }
  // 72 steps at three frames each are the 216 frames of a full turn, and a pose needs layering at
  // most once. The 30 frames on top are 10 more steps through poses already seen, which must be
  // restored.
  EXPECT_LE(renderer_.layeredRedraws(), layered + 72);
  EXPECT_GE(renderer_.restoredRedraws(), 10);
  EXPECT_TRUE(asAWholeNewPicture());

  // A marker casts no shadow either; a piece does, so its move redraws everything.
  auto& object = engine_->CreateObject("Marker");
  object.transform().position({3.5f, 0.02f, 3.5f});
  auto& marker = object.AddComponent<Renderable>();
  marker.mesh = "Board/Marker";
  marker.material = "Marker";
  marker.color = Color::FromBytes(80, 220, 100);
  Draw();  // a new renderable in the list: whole
  const long partial = renderer_.partialRedraws();
  // Recolouring and hiding leave the list of renderables and the shadows as they were, so each
  // costs just one partial redraw.
  marker.color = Color::FromBytes(220, 80, 100);
  Draw();
  EXPECT_EQ(renderer_.partialRedraws(), partial + 1);
  EXPECT_TRUE(asAWholeNewPicture());
  marker.visible = false;
  Draw();
  EXPECT_EQ(renderer_.partialRedraws(), partial + 2);
  EXPECT_TRUE(asAWholeNewPicture());
  Renderable* pawn = RenderableAt({4.5f, 0, 0.5f});
  ASSERT_NE(pawn, nullptr);
  pawn->transform().position({4.5f, 0, 2.5f});
  const long redraws = renderer_.redraws();
  Draw();
  EXPECT_EQ(renderer_.redraws(), redraws + 1);
  EXPECT_EQ(renderer_.partialRedraws(), partial + 2) << "its shadow moved too";
  EXPECT_TRUE(asAWholeNewPicture());
}

// Mean difference per channel, 0-255, of two pictures, over the rows from y0 to y1.
double MeanDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                      int y0 = 0, int y1 = kHeight) {
  // Rows count from the bottom, y0 included and y1 not, and y1 must be greater or the division has
  // nothing to divide by. Alpha, every fourth byte, is left out, hence three channels a pixel in
  // the divisor.
  double sum = 0;
  for (std::size_t i = static_cast<std::size_t>(y0) * kWidth * 4;
       i < static_cast<std::size_t>(y1) * kWidth * 4; ++i) {
    if (i % 4 != 3) {
      sum += std::abs(a[i] - b[i]);
    }
  }
  return sum / ((y1 - y0) * kWidth * 3.0);
}

// The triangles a frame's draws send to the rasteriser.
GLuint PrimitivesOf(const std::function<void()>& draw) {
  // Runs draw inside a query. Only one query of this kind can be active at a time, so draw must
  // not start another. Asking for the result waits until the GPU has finished counting.
  GLuint query = 0;
  glGenQueries(1, &query);
  glBeginQuery(GL_PRIMITIVES_GENERATED, query);
  draw();
  glEndQuery(GL_PRIMITIVES_GENERATED);
  GLuint count = 0;
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
  glDeleteQueries(1, &query);
  return count;
}

class SceneRendererMovingTest : public SceneRendererTest {
 protected:
  // Adds three degrees to whatever rotation the camera has, so calling it before each of several
  // frames makes a view that keeps moving.
  void Turn() {
    Camera* camera = Camera::main(*engine_);
    camera->transform().rotation(camera->transform().rotation() * Euler({0, 3, 0}));
  }
  // The picture a renderer that saw none of the frames before would draw.
  std::vector<unsigned char> Sharp() {
    // Has no earlier frame to reuse and is never told to reduce, so it draws in full. It
    // overwrites the shared target, so callers take their own picture first.
    SceneRenderer fresh;
    EXPECT_EQ(fresh.Init(), "");
    glBindFramebuffer(GL_FRAMEBUFFER, Gl::framebuffer);
    fresh.Draw(*engine_, kWidth, kHeight);
    return Picture();
  }
};

TEST_F(SceneRendererMovingTest, WhileTheViewTurnsTheWorldIsDrawnCoarserAndSharpAgainWhenItStops) {
  Open("tavern");
  renderer_.SetReducedWhileMoving(true);
  Draw();
  Turn();
  Draw();
  EXPECT_EQ(renderer_.reducedRedraws(), 0) << "one change alone is drawn in full";
  // A second change in a row is what counts as motion. The count stayed at 0 after the first.
  Turn();
  const GLuint moving = PrimitivesOf([this] { Draw(); });
  EXPECT_EQ(renderer_.reducedRedraws(), 1) << "the view keeps turning";
  const std::vector<unsigned char> coarse = Picture();
  const std::vector<unsigned char> full = Sharp();
  EXPECT_FALSE(coarse == full);
  EXPECT_LT(MeanDifference(coarse, full), 10) << "the same view, only softer";
  // Nothing stale from an older, larger picture at the far edges.
  EXPECT_LT(MeanDifference(coarse, full, kHeight - 2, kHeight), 16);
  const long redraws = renderer_.redraws();
  const GLuint still = PrimitivesOf([this] { Draw(); });
  EXPECT_EQ(renderer_.redraws(), redraws + 1) << "the first still frame";
  EXPECT_EQ(renderer_.reducedRedraws(), 1);
  EXPECT_TRUE(Picture() == full);
  // The pieces, most of the world's triangles, are turned coarser in motion.
  EXPECT_LT(moving * 3, still * 2) << moving << " triangles moving, " << still << " still";
  Draw();
  EXPECT_EQ(renderer_.redraws(), redraws + 1) << "then copied as ever";
}

// The cases form one sequence: each starts from the world the ones before it left. The marker is
// hidden after it was shown, and the clear colour changes once the camera looks up with no sky,
// where it can be seen. Moving a case may make its change invisible.
TEST_F(SceneRendererTest, EachChangeThatShowsDrawsTheWorldAnew) {
  Open("park");
  Camera* camera = Camera::main(*engine_);
  ASSERT_NE(camera, nullptr);
  Renderable* pawn = RenderableAt({4.5f, 0, 0.5f});
  ASSERT_NE(pawn, nullptr);
  ASSERT_FALSE(engine_->lights().empty());
  Light* light = engine_->lights().front();
  RenderSettings& settings = engine_->renderSettings();
  // Filled in by the case that shows the marker and used by the next. The lambdas capture by
  // reference, so they see the value at the time they run.
  Renderable* marker = nullptr;
  int width = kWidth, height = kHeight;

  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a piece moved",
       [&] {
         pawn->transform().position({4.5f, 0, 2.5f});
       }},
      {"a marker shown",
       [&] {
         auto& object = engine_->CreateObject("Marker");
         object.transform().position({3.5f, 0.02f, 3.5f});
         marker = &object.AddComponent<Renderable>();
         marker->mesh = "Board/Marker";
         marker->material = "Marker";
         marker->color = Color::FromBytes(80, 220, 100);
       }},
      {"a marker hidden", [&] { marker->visible = false; }},
      {"a piece tinted", [&] { pawn->color = Color::FromBytes(255, 60, 60); }},
      {"a piece hidden", [&] { pawn->gameObject().SetActive(false); }},
      {"the camera turned",
       [&] {
         camera->transform().rotation(camera->transform().rotation() * Euler({0, 8, 0}));
       }},
      {"the camera zoomed", [&] { camera->fieldOfView -= 12; }},
      {"a light dimmed", [&] { light->intensity *= 0.4f; }},
      {"a light recoloured", [&] { light->color = Color::FromBytes(255, 120, 40); }},
      {"the ambient light", [&] { settings.ambientLight = Color::FromBytes(150, 40, 40); }},
      {"fog",
       [&] {
         settings.fog = true;
         settings.fogColor = Color::FromBytes(200, 40, 160);
         settings.fogDensity = 0.3f;
       }},
      {"the fog thinned", [&] { settings.fogDensity = 0.05f; }},
      {"a smaller window",
       [&] {
         // From here on the cases draw at 240 by 135. Picture still reads the full target, the
         // part outside the smaller drawing included.
         width = kWidth / 2;
         height = kHeight / 2;
       }},
      {"looking up",
       [&] {
         camera->transform().eulerAngles({-70, 0, 0});
       }},
      {"another sky", [&] { settings.skybox = "Sky/Night"; }},
      {"no sky", [&] { camera->clearFlags = CameraClearFlags::SolidColor; }},
      {"the clear colour", [&] { camera->clearColor = Color::FromBytes(10, 200, 30); }},
  };
  Draw(width, height);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Settles whatever is still pending from the case before. The count is taken after it, so the
    // next draw must be a plain copy and the one after the change exactly one redraw.
    Draw(width, height);
    const long before = renderer_.redraws();
    const std::vector<unsigned char> still = Picture();
    Draw(width, height);
    EXPECT_EQ(renderer_.redraws(), before) << "nothing changed yet";
    EXPECT_TRUE(Picture() == still);
    c.change();
    Draw(width, height);
    EXPECT_EQ(renderer_.redraws(), before + 1);
    EXPECT_FALSE(Picture() == still) << "the picture shows it";
  }
}

TEST_F(SceneRendererTest, ASteadyFrameAllocatesNothingAndLeavesTheTargetBound) {
  Open("tavern");
  // Warm-up frames, so that buffers which grow on first use have reached their size before
  // counting begins.
  for (int i = 0; i < 5; ++i) {
    engine_->Tick(1.0 / 60);
    Draw();
  }
  gAllocations = 0;
  for (int i = 0; i < 20; ++i) {
    glBindFramebuffer(GL_FRAMEBUFFER, Gl::framebuffer);
    gCounting = true;
    // Called directly and not through the fixture's Draw, which may allocate for its dump. There
    // is no Tick in these loops either, so the trophy stands still and only the renderer's own
    // work is measured.
    renderer_.Draw(*engine_, kWidth, kHeight);
    gCounting = false;
  }
  glFinish();
  EXPECT_EQ(gAllocations.load(), 0) << "copying the last picture";
  // A piece gliding: the world is drawn anew every frame, still from reused buffers.
  Renderable* pawn = RenderableAt({4.5f, 0, 0.5f});
  ASSERT_NE(pawn, nullptr);
  const long redraws = renderer_.redraws();
  for (int i = 0; i < 20; ++i) {
    // Moves by 0.05 a frame, from 0.55 to 1.5. The first step already differs from the starting
    // 0.5, so all 20 frames show a change and must add 20 redraws.
    pawn->transform().position({4.5f, 0, 0.5f + 0.05f * (i + 1)});
    glBindFramebuffer(GL_FRAMEBUFFER, Gl::framebuffer);
    gCounting = true;
    renderer_.Draw(*engine_, kWidth, kHeight);
    gCounting = false;
  }
  glFinish();
  EXPECT_EQ(renderer_.redraws(), redraws + 20);
  EXPECT_EQ(gAllocations.load(), 0) << "drawing it anew";
  GLint bound = 0;
  // What draws next relies on the state it finds, so the renderer has to hand back the caller's
  // framebuffer with depth test and blending off.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), Gl::framebuffer);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  // OpenGL keeps an error flagged until it is read, so this one check covers the calls made
  // earlier in the test as well.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new engine::Gl);
  // googletest owns the environment it was given and deletes it itself. It sets that up before the
  // first test and tears it down after the last, and the result becomes the exit code by which
  // ctest judges the run.
  return RUN_ALL_TESTS();
}
