// The interface drawn by the window's renderer over a backdrop, whole and in
// the part where it changed, read back from a framebuffer of our own.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/backend/sdl_gl/UiRenderer.h"
#include "engine/ui/Text.h"
#include "scenes/MenuSceneFixture.h"

namespace {

constexpr int kW = 1280, kH = 720;

class UiRendererTest : public MenuSceneFixture {
 protected:
  void SetUp() override {
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GL_FRAMEBUFFER_COMPLETE);
    ASSERT_EQ(ui_.Init(), "");
    prefs->SetString("PLAYERDATA", "Bench:2");  // a player: the menu opens on its home panel
    prefs->SetString("logintime", "-8584035868854775808");
    UIManager::m_SplashDisplayed() = true;
    OpenMenu();
    UIManager::instance()->M_HideAllPopups();
    engine->Tick(kFrame);
  }
  void TearDown() override {
    glDeleteRenderbuffers(1, &colour_);
    glDeleteFramebuffers(1, &framebuffer_);
  }

  // Clears what `part` covers (all when none) to the backdrop and draws the
  // interface laid out last there.
  void Draw(const engine::PixelRect* part = nullptr) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (part) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(part->x0, part->y0, part->width(), part->height());
    }
    glClearColor(0.2f, 0.3f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ui_.Render(part);
    glFinish();
  }

  std::vector<unsigned char> Picture() {
    std::vector<unsigned char> px(static_cast<std::size_t>(kW) * kH * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }

  // Lays the interface out again and draws it in the part that changed only;
  // the picture must be what drawing it whole gives.
  void ExpectPartDrawnAsTheWhole(const char* what, long mostPixels) {
    ASSERT_TRUE(ui_.Prepare(*engine, kW, kH)) << what;
    const std::optional<engine::PixelRect> part = ui_.part();
    ASSERT_TRUE(part.has_value()) << what;
    EXPECT_GT(part->width(), 0) << what;
    EXPECT_LE(static_cast<long>(part->width()) * part->height(), mostPixels) << what;
    Draw(&*part);
    const std::vector<unsigned char> inPart = Picture();
    Draw();
    EXPECT_TRUE(inPart == Picture()) << what;
  }

  GLuint framebuffer_ = 0, colour_ = 0;
  engine::UiRenderer ui_;
};

TEST_F(UiRendererTest, WhatChangesIsBoundedToItsWidgetsAndDrawnThereAsTheWholeWouldBe) {
  ASSERT_TRUE(ui_.Prepare(*engine, kW, kH));
  EXPECT_FALSE(ui_.part().has_value()) << "the first layout may differ anywhere";
  Draw();
  EXPECT_FALSE(ui_.Prepare(*engine, kW, kH)) << "nothing changed";

  engine::GameObject* title = engine->Find("Title");
  ASSERT_NE(title, nullptr);
  auto* text = title->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  const engine::Rect r = text->screenRect();
  const long titleArea = static_cast<long>(r.size.x * r.size.y);

  text->text = "CORNERS";  // fewer letters: the widgets after it shift in the list
  ExpectPartDrawnAsTheWhole("a shorter title", titleArea + 40000);
  const std::optional<engine::PixelRect> part = ui_.part();
  ASSERT_TRUE(part.has_value());
  EXPECT_LE(part->x0, static_cast<int>(r.min.x + r.size.x / 2));
  EXPECT_GE(part->x1, static_cast<int>(r.min.x + r.size.x / 2));

  title->SetActive(false);  // a widget gone from the list
  engine->Tick(kFrame);
  ExpectPartDrawnAsTheWhole("the title gone", titleArea + 40000);
  title->SetActive(true);
  engine->Tick(kFrame);
  ExpectPartDrawnAsTheWhole("the title back", titleArea + 40000);
  EXPECT_FALSE(ui_.Prepare(*engine, kW, kH));
}

}  // namespace
