// CharacterReferenceDialog: "Insert Character Reference" (registry dialog
// 14, modeless).  List 101 offers the four function characters; field 103
// takes the chosen one or any decimal character number; button 102
// "Insert" issues insert-char-ref (198) with the dialog's choice as
// pointer argument, enabled only while the field names a character.
//
// Character codes: "RE" 13, "RS" 10, "SPACE" 32, "TAB" 9 (exact case);
// otherwise the leading decimal number of the text (what follows the
// digits is ignored); -1 when no digit can be read, for a negative number,
// and for a number beyond the 32-bit range (never wrapped into another
// character).
#pragma once

#include <cstdint>

#include "document/command/dialog_choices.h"
#include "gui/toolkit/dialog_base.h"

class CharacterReferenceDialog : public DialogBase {
 public:
  static constexpr int32_t kListId = 101;
  static constexpr int32_t kInsertId = 102;
  static constexpr int32_t kFieldId = 103;

  explicit CharacterReferenceDialog(win::HWND owner);

  // The text of field 103.
  const char* referenceText();
  // Whether the text is exactly one of the four function names.
  bool isFunctionName();
  int32_t characterCode();
  static bool is_function_name(const char* text);
  static int32_t character_code_of(const char* text);

  void updateAllItems() override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  // What insert-char-ref reads: the function name, else the code.
  class Choice : public CharacterChoice {
   public:
    explicit Choice(CharacterReferenceDialog& dialog) : dialog_(dialog) {}
    const char* referenceText() override;
    uint32_t characterCode() override;

   private:
    CharacterReferenceDialog& dialog_;
  };
  void fill();
  Choice choice_{*this};
};
