// SpecialCharactersPalette: the floating palette "Special Characters",
// one button per row of the character table (ids 100 onward, in table
// order), each showing the row's character, with its entity name, where
// it has one, as the button's tip: a person looks for "é", not "eacute".
// All buttons are as wide as the widest and at least square, six to a row.
// Pressing a button types its character into the active document: a
// typing request (-2) dispatched at the head of the command chain, as a
// key press is.
//
// The palette is made on first use, owned by the main frame (which
// deletes it with its palettes), exists at most once and forgets itself
// when it goes.
#pragma once

#include <cstdint>
#include <span>

#include "app/windows/palette_frame.h"
#include "platform/qt/win_types.h"

struct SpecialCharacter {
  const char* name;  // the entity name (the button's tip), or null
  uint8_t code;      // Latin-1
};

// The 90 rows, in the palette's order.
std::span<const SpecialCharacter> special_character_table();

class SpecialCharactersPalette : public FloatingPalette {
 public:
  static constexpr int kColumns = 6;
  static constexpr int32_t kFirstButtonId = 100;

  SpecialCharactersPalette(win::HWND mainWindow, ToolbarWindow* frame);
  ~SpecialCharactersPalette() override;

  // Six to a row, every button the widest one's width.
  void layout(bool horizontal, int runLength) override;
  // Types the button's character.
  bool activateItem(DialogItem* item, int notification) override;
  // Enter types the focused button's character; Escape closes the palette.
  bool dialogKeyCommand(int id) override;

  int buttonWidth() const { return buttonWidth_; }

 private:
  int buttonWidth_ = 0;
};

// The palette while it exists, else null.
SpecialCharactersPalette* special_characters_palette();
// Whether a key aimed at the palette is one of the main window's
// shortcuts (Ctrl held, or a function key): the palette's own keys come
// without Ctrl, so Ctrl+S saves the page while the palette has the keys.
bool special_characters_leave_key(const win::MSG& msg);
// Shows the palette over the main frame (made on first use), with the
// keys: Tab and the arrows move among its buttons, Space and Enter type
// the focused one's character, Escape closes it; false hides an existing
// one and gives the keys back to the window that had them.
void show_special_characters(bool show);
