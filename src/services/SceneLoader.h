#pragma once

#include "engine/Behaviour.h"
#include "engine/Routine.h"

// The loader scene's hand-over: once started, it waits and then loads the
// menu, by build index.
class SceneLoader : public engine::Behaviour {
 public:
  int buildIndex = 2;
  double delaySeconds = 1;

  void Start() override;

 private:
  engine::Routine LoadLater();
};
