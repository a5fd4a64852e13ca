#include "frontend/FriendPanel.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "frontend/OnlinePlay.h"
#include "frontend/UIManager.h"
#include "match/MatchContext.h"
#include "match/ProjectManager.h"
#include "protocol/RoomCodes.h"

namespace {

OnlinePlay* Online() {
  return MatchContext::Current().onlinePlay;
}

}  // namespace

void FriendPanel::Bind() {
  // No limit of the field's own: a pasted "K7M 2PX" must keep its last letter
  // past the space, and Tidy keeps six.
  if (codeField) {
    codeField->onValueChanged.AddListener([this](const std::string& text) { OnTyped(text); });
  }
}

std::string FriendPanel::Tidy(const std::string& typed, bool& dropped) {
  dropped = false;
  std::string code;
  for (char c : typed) {
    // Spaces and dashes only group a code as people write it down.
    if (c == ' ' || c == '-') {
      continue;
    }
    const std::optional<char> read = protocol::RoomCodes::Read(c);
    if (!read) {
      dropped = true;
    } else if (code.size() < protocol::RoomCodes::kLength) {
      code += *read;
    }
  }
  return code;
}

void FriendPanel::OnTyped(const std::string& text) {
  bool dropped = false;
  const std::string tidy = Tidy(text, dropped);
  if (tidy != text) {
    codeField->SetTextWithoutNotify(tidy);
  }
  if (fieldNote) {
    fieldNote->gameObject().SetActive(dropped);
  }
}

void FriendPanel::Open() {
  if (ProjectManager::instance()) {
    ProjectManager::instance()->m_GameType = GameType::Online;
  }
  if (choice) {
    choice->SetActive(true);
  }
  if (hosting) {
    hosting->SetActive(false);
  }
  if (codeField) {
    codeField->SetTextWithoutNotify("");
  }
  if (fieldNote) {
    fieldNote->gameObject().SetActive(false);
  }
  Busy(false);
  Say("");
}

void FriendPanel::CreateRoom() {
  if (!Online()) {
    return ShowUnreachable();
  }
  Busy(true);
  Say("Making a room...");
  Online()->M_CreateFriendRoom();
}

void FriendPanel::JoinRoom() {
  const std::string typed = codeField ? codeField->text() : "";
  if (!protocol::RoomCodes::IsCode(typed)) {
    Say("A code has 6 letters and digits: type all of them.");
    return;
  }
  if (!Online()) {
    return ShowUnreachable();
  }
  Busy(true);
  Say("Looking for the room " + typed + "...");
  Online()->M_JoinFriendRoom(typed);
}

void FriendPanel::CopyCode() {
  if (code && !code->text.empty()) {
    engine().CopyText(code->text);
    Say("Copied. Paste it to your friend.");
  }
}

void FriendPanel::Leave() {
  if (Online()) {
    Online()->DisConnectNetwork();
  }
  if (UIManager* ui = UIManager::instance()) {
    ui->M_ActivatePanel(ui->m_MainPanel);
  }
}

void FriendPanel::ShowCode(const std::string& roomCode) {
  if (choice) {
    choice->SetActive(false);
  }
  if (hosting) {
    hosting->SetActive(true);
  }
  if (code) {
    code->text = roomCode;
  }
  if (waiting) {
    waiting->text = "Waiting for your friend...";
  }
  Say("Your friend types it under PLAY A FRIEND.");
  if (copyButton) {
    copyButton->Select();
  }
}

void FriendPanel::ShowRefusal(protocol::ErrorCode why) {
  Busy(false);
  Say(RefusalText(why));
}

void FriendPanel::ShowFriend(const std::string& friendName) {
  if (waiting) {
    waiting->text = friendName + " is here!";
  }
  Say("The match begins: " + friendName + " against you.");
}

void FriendPanel::ShowUnreachable() {
  Open();
  Say("Could not reach the room service.");
}

std::string FriendPanel::RefusalText(protocol::ErrorCode why) {
  using protocol::ErrorCode;
  switch (why) {
    case ErrorCode::UnknownCode:
      return "No room is waiting with that code. Check it with your friend.";
    case ErrorCode::TooManyGuesses:
      return "Too many wrong codes. Go back and try again later.";
    case ErrorCode::BadCode:
      return "That is not a room code.";
    case ErrorCode::Busy:
      return "The room service is busy. Try again in a moment.";
    case ErrorCode::RoomNameTaken:
    case ErrorCode::ServiceFailed:
      return "The room service could not make the room. Try again.";
    default:
      return "The room service refused: " + std::string(protocol::ErrorName(why)) + ".";
  }
}

void FriendPanel::Say(const std::string& text) {
  if (status) {
    status->text = text;
  }
}

void FriendPanel::Busy(bool busy) {
  for (engine::Button* button : {createButton, joinButton}) {
    if (button) {
      button->interactable = !busy;
    }
  }
}
