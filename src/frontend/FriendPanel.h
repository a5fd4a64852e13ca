#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "protocol/ErrorCode.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine

// PLAY A FRIEND: make a room and show its code to pass on, or type a friend's
// code and join. The match itself is an online match like any other; leaving
// the panel leaves the room.
class FriendPanel : public engine::Behaviour {
 public:
  // Shown while choosing: CREATE A ROOM, the code field and JOIN.
  engine::GameObject* choice = nullptr;
  engine::InputField* codeField = nullptr;
  // Under the field: why a typed letter was not taken.
  engine::Text* fieldNote = nullptr;
  engine::Button* joinButton = nullptr;
  engine::Button* createButton = nullptr;
  // Shown while this player's room waits: the code, COPY and the waiting line.
  engine::GameObject* hosting = nullptr;
  engine::Text* code = nullptr;
  engine::Button* copyButton = nullptr;
  engine::Text* waiting = nullptr;
  // What is going on, or what went wrong, in words.
  engine::Text* status = nullptr;

  // Tidies what is typed into the code field; the scene calls it once the
  // widgets above are set.
  void Bind();
  // From home: the choice, with nothing typed.
  void Open();
  void CreateRoom();
  // Joins with the typed code; a short one is answered here, not sent.
  void JoinRoom();
  void CopyCode();
  // BACK, Esc: out of any room, home.
  void Leave();

  // What the online controller reports.
  void ShowCode(const std::string& roomCode);
  void ShowRefusal(protocol::ErrorCode why);
  void ShowFriend(const std::string& friendName);
  void ShowUnreachable();

  // The typed text as a code: upper case, look-alikes as the code's own
  // characters, anything no code holds dropped. `dropped` says whether
  // something was.
  static std::string Tidy(const std::string& typed, bool& dropped);
  // The service's refusal as the player reads it.
  static std::string RefusalText(protocol::ErrorCode why);

 private:
  void OnTyped(const std::string& text);
  void Say(const std::string& text);
  // CREATE A ROOM and JOIN wait while a request is out.
  void Busy(bool busy);
};
