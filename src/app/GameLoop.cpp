#include "app/GameLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/ScriptRunner.h"
#include "engine/Backend.h"
#include "engine/Engine.h"

long GameLoop::Run() {
  constexpr double kStep = 1.0 / 60.0;
  constexpr double kLongestFrame = 0.25;  // a stall must not fast-forward the match
  double last = clock ? clock() : 0.0;
  double deadline = last;
  long n = 0;
  while (!frames || n < *frames) {
    if (!backend.PumpEvents(engine)) {
      break;
    }
    if (script && !script->BeforeFrame()) {
      break;
    }
    double dt = kStep;
    if (clock) {
      const double now = clock();
      dt = std::clamp(now - last, 0.0, kLongestFrame);
      last = now;
    }
    engine.Tick(dt);
    backend.Render(engine);
    if (++n == 1 && firstFrameDrawn) {
      firstFrameDrawn();
    }
    if (script && (!script->AfterFrame() || (endWithScript && script->done()))) {
      break;
    }
    if (pace && clock) {
      // Each frame has its slot on the clock. A frame that overran its slot
      // starts the next one at once, and the slots start again from there
      // rather than hurrying to catch up.
      deadline += kStep;
      const double now = clock();
      if (now < deadline) {
        std::this_thread::sleep_for(std::chrono::duration<double>(deadline - now));
      } else if (now - deadline > kStep) {
        deadline = now;
      }
    }
  }
  return n;
}
