#include "frontend/OpponentChoice.h"

#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "engine/ui/Text.h"

void OpponentChoice::Refresh() {
  if (label) {
    label->text = OpponentLabel(StoredOpponent(engine().prefs()));
  }
}

void OpponentChoice::Step(int delta) {
  constexpr int kChoices = kHighestLevel + 1;  // Classic is 0
  const int now = StoredOpponent(engine().prefs()).level;
  const Opponent next{((now + delta) % kChoices + kChoices) % kChoices};
  engine().prefs().SetString(kOpponentPrefKey, OpponentKey(next));
  Refresh();
}

std::string OpponentChoice::OpponentName(const engine::PrefStore& prefs) {
  const Opponent o = StoredOpponent(prefs);
  return o.classic() ? "AI" : "AI \u00B7 " + OpponentLabel(o);
}
