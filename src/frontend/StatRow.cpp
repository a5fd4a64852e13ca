#include "frontend/StatRow.h"

#include "engine/ui/Text.h"

void StatRow::SetData(const std::string& Playername, const std::string& result) {
  if (PlayersName) {
    PlayersName->text = Playername;
  }
  if (winText) {
    winText->text = result;
  }
}

std::string StatRow::ResultLabel(const std::string& stored) {
  return stored == "lose" ? "Loss" : stored;
}
