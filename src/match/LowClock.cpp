/*
 * Each frame, after the clock texts are written, this parses both of them and compares the result
 * with what it remembered from the frame before. Crossing the red limit saves or restores the
 * text's own look, and a changed text on the running clock restarts the beat and may tick. The
 * texts are its only source of time.
 */
#include "match/LowClock.h"

#include <algorithm>
#include <cmath>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "match/GamePlayManager.h"
#include "match/ProjectManager.h"

// "01:05" gives 1 * 60 + 0 * 10 + 5 = 65. Exactly two digits must follow the colon.
std::optional<int> LowClock::SecondsShown(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || text.size() - colon != 3) {
    return std::nullopt;
  }
  int minutes = 0;
  for (char c : text.substr(0, colon)) {
    // The cap on minutes keeps the multiplications within int.
    if (c < '0' || c > '9' || minutes > 100000) {
      return std::nullopt;
    }
    minutes = minutes * 10 + (c - '0');
  }
  const char tens = text[colon + 1], units = text[colon + 2];
  if (tens < '0' || tens > '5' || units < '0' || units > '9') {
    return std::nullopt;
  }
  return minutes * 60 + (tens - '0') * 10 + (units - '0');
}

engine::Color LowClock::RedFor(const engine::Color& clock) {
  const float brightness = 0.2126f * clock.r + 0.7152f * clock.g + 0.0722f * clock.b;
  return brightness < 0.5f ? kDeepRed : kRed;
}

void LowClock::LateUpdate() {
  const GamePlayManager* match = gameObject().GetComponent<GamePlayManager>();
  if (!match) {
    return;
  }
  const bool playing = ProjectManager::CurrentGameState() == GameState::Play;
  for (std::size_t i = 0; i < clocks_.size(); ++i) {
    engine::Text* text = match->m_TimerValue[i];
    if (!text) {
      continue;
    }
    Clock& clock = clocks_[i];
    const std::optional<int> seconds = SecondsShown(text->text);
    const bool low = seconds && *seconds <= kRedSeconds;
    if (low != clock.low) {
      // Saved only on the crossing; later frames would save the red and enlarged size.
      if (low) {
        clock.colour = text->color;
        clock.fontSize = text->fontSize;
      } else {
        text->color = clock.colour;
        text->fontSize = clock.fontSize;
      }
      clock.low = low;
    }
    const bool running = playing && text == match->Txt_ActiveTimer;
    const bool newSecond = text->text != clock.text;
    clock.text = text->text;
    if (!low) {
      continue;
    }
    text->color = RedFor(clock.colour);
    if (!running) {
      text->fontSize = clock.fontSize;
      clock.sinceBeat = kBeatSeconds;
      continue;
    }
    if (newSecond) {
      clock.sinceBeat = 0;
      if (*seconds >= 1 && *seconds <= kTickSeconds && tick && sounds) {
        sounds->PlayOneShot(tick);
      }
    } else {
      clock.sinceBeat += engine().deltaTime();
    }
    // Large at the second's start, back to its size within half a second.
    const double left = std::max(0.0, 1.0 - clock.sinceBeat / kBeatSeconds);
    // A quarter second into the beat, left is 0.5 and the text is 5 larger.
    text->fontSize = clock.fontSize + static_cast<int>(std::lround(kBeatGrowth * left));
  }
}
