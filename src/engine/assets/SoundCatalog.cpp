#include "engine/assets/SoundCatalog.h"

#include <array>

#include "engine/assets/Music.h"
#include "engine/assets/SoundEffects.h"

namespace assets {

std::span<const SoundEntry> SoundCatalog() {
  using enum SoundKind;
  static constexpr std::array kSounds{
      SoundEntry{"Audio/PieceMove", Effect, PieceMoveSound},
      SoundEntry{"Audio/PieceKill", Effect, PieceKillSound},
      SoundEntry{"Audio/Check", Effect, CheckSound},
      SoundEntry{"Audio/CheckMate", Effect, CheckMateSound},
      SoundEntry{"Audio/Promotion", Effect, PromotionSound},
      SoundEntry{"Audio/Winner", Effect, WinnerSound},
      SoundEntry{"Audio/Loser", Effect, LoserSound},
      SoundEntry{"Audio/Battle", Effect, BattleSound},
      SoundEntry{"Audio/ClockTick", Effect, ClockTickSound},
      SoundEntry{"Audio/MenuClick", Interface, MenuClickSound},
      SoundEntry{"Audio/Back", Interface, BackSound},
      SoundEntry{"Audio/Play", Interface, PlaySound},
      SoundEntry{"Audio/Scroll", Interface, ScrollSound},
      SoundEntry{"Audio/Select", Interface, SelectSound},
      SoundEntry{"Audio/Tavern", Music, TavernMusic},
      SoundEntry{"Audio/Park", Music, ParkMusic},
  };
  return kSounds;
}

}  // namespace assets
