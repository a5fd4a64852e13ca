/*
 * Waits for the home panel to become visible, then reads the stored seat once and holds it in
 * pending_ while the popup counts its time down. Accept hands the ticket to NetworkController,
 * Decline deletes its file, and a countdown that runs out takes the Decline path. An empty
 * pending_ means nothing is on offer.
 */
#include "online/RejoinOffer.h"

#include <chrono>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Text.h"
#include "frontend/UIManager.h"
#include "online/NetworkController.h"

namespace {

std::int64_t WallMs(const engine::Engine& e) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(e.Now().utc.time_since_epoch())
      .count();
}

// Must name the same directory as NetworkController::DataDirectory, which is where the ticket is
// written.
std::filesystem::path DataDirectory(engine::Engine& e) {
  return e.hasPrefs() ? e.prefs().File().parent_path() : std::filesystem::path();
}

}  // namespace

void RejoinOffer::Update() {
  if (!looked_ && homePanel && homePanel->activeInHierarchy()) {
    // Set before the read, so a missing or expired ticket is not looked for again on each frame.
    looked_ = true;
    std::string note_;
    pending_ = SeatTicket::Read(DataDirectory(engine()), &note_);
    if (!note_.empty()) {
      engine::Log::Warning(note_);
    }
    if (pending_ && pending_->untilMs <= WallMs(engine())) {
      engine::Log::Info("the seat of the match left behind is no longer kept");
      SeatTicket::Remove(DataDirectory(engine()));
      pending_.reset();
    }
    if (pending_ && popup) {
      popup->SetActive(true);
    }
  }
  if (!pending_ || !popup || !popup->activeSelf()) {
    return;
  }
  const double left = static_cast<double>(pending_->untilMs - WallMs(engine())) / 1000.0;
  if (left <= 0) {
    Decline();
    return;
  }
  // Rounded up: 1200 ms left shows as 2 s, and 0 s never shows because the test above has already
  // declined.
  if (note) {
    note->text = "Against " + pending_->opponent + ". Your seat is kept " +
                 std::to_string(static_cast<int>(std::ceil(left))) + " s more.";
  }
}

void RejoinOffer::Accept() {
  if (!pending_) {
    return Close();
  }
  NetworkController* network = NetworkController::instance();
  // The call takes the ticket by reference, so pending_ may be reset only after it. On success the
  // file stays, since the running match carries it on.
  const bool going = network && network->RejoinStoredMatch(*pending_);
  pending_.reset();
  Close();
  if (!going) {
    SeatTicket::Remove(DataDirectory(engine()));
    if (UIManager* ui = UIManager::instance()) {
      ui->M_ShowPopUp("The match could not be taken back: it is over.",
                      [ui] { ui->M_HidePopUp(); });
    }
  }
}

void RejoinOffer::Decline() {
  if (pending_) {
    engine::Log::Info("the online match left behind was declined; it ends as a loss");
    SeatTicket::Remove(DataDirectory(engine()));
    pending_.reset();
  }
  Close();
}

void RejoinOffer::Close() {
  if (popup) {
    popup->SetActive(false);
  }
}
