#pragma once

#include <string>
#include <string_view>

#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Editable UTF-8 text, a single line unless `multiLine` is set. The limit
// counts characters (code points), so a name is never cut inside a letter.
class InputField : public Selectable {
 public:
  // Fires with the new text whenever the text changes, by code or by typing.
  Listeners<const std::string&> onValueChanged;
  // Fires with the text when the player finishes editing.
  Listeners<const std::string&> onEndEdit;
  // Shown by the backend while the text is empty.
  std::string placeholder;
  // Return starts a new line instead of ending the edit, and the backend wraps
  // the text to the field's width.
  bool multiLine = false;

  const std::string& text() const { return text_; }
  // Cut to the character limit.
  void text(std::string value) { Set(std::move(value), true); }
  void SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }

  // 0 means no limit; negative values read as 0.
  int characterLimit() const { return characterLimit_; }
  // A lower limit cuts the present text.
  void characterLimit(int limit);

  // What the player does, each acting only while the field is interactive and
  // returning whether it did. Typing drops control characters (a single line)
  // and stops at the limit.
  bool Type(std::string_view typed);
  bool Backspace();
  // A line break, only in a multi-line field with room left.
  bool NewLine();
  bool EndEdit();

  // Focus: the field that the player's typing goes to (one at a time). A tap
  // or Return on the field focuses it; Return, Tab or a tap elsewhere ends the
  // edit (onEndEdit) and takes the focus away.
  bool isFocused() const;
  // Selects and focuses the field, only while interactive; returns whether it did.
  bool ActivateInputField();
  // Ends the edit and drops the focus, when the field has it.
  void DeactivateInputField();
  bool OnPointerClick() override { return ActivateInputField(); }

 private:
  void Set(std::string value, bool notify);

  std::string text_;
  int characterLimit_ = 0;
};

}  // namespace engine
