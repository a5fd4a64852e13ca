#include "services/AdvertSettings.h"

#include "engine/Settings.h"

std::string AdvertSettings::GameId(const engine::Settings& settings) {
  std::string id = settings.Get(kKey);
  return id.empty() ? kDefaultGameId : id;
}
