#include "services/Advertisement.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "services/AdvertService.h"

bool Advertisement::IsGameId(std::string_view gameId) {
  return gameId.size() == 7 &&
         std::ranges::all_of(gameId, [](char c) { return c >= '0' && c <= '9'; });
}

bool Advertisement::Initialize(std::string_view gameId, bool testMode) {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e) {
    return false;
  }
  AdvertService* service = AdvertService::Of(*e, true);
  if (service->initialized) {
    return true;  // every menu load starts it again; the first start holds
  }
  if (!IsGameId(gameId)) {
    engine::Log::Error(
        "adverts are off: the advert game id is not seven digits (advert_game_id in "
        "settings.ini, or CORNERCHESS_ADVERT_GAME_ID)");
    return false;
  }
  service->initialized = true;
  service->testMode = testMode;
  service->gameId = gameId;
  return true;
}

bool Advertisement::isInitialized() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  AdvertService* service = e ? AdvertService::Of(*e, false) : nullptr;
  return service && service->initialized;
}

void Advertisement::Show() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (AdvertService* service = e ? AdvertService::Of(*e, false) : nullptr) {
    service->Show();
  } else {
    engine::Log::Warning("no advert shown: adverts were not started");
  }
}

bool Advertisement::isShowing() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  AdvertService* service = e ? AdvertService::Of(*e, false) : nullptr;
  return service && service->showing();
}
