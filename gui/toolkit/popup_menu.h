// PopupMenu: a popup menu that keeps its entries as records (value, text,
// menu id), so that entries can be found, given a new text and enabled by
// the caller's value or by id.  Type code 1, control id 0.
//
// Invariant: record n is the menu's entry at position n (entries are only
// appended, and clear empties both).  Entries appended with menu id 0 get
// the new entry count + 100: 101, 102, ...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/toolkit/window_base.h"

class PopupMenu : public WindowBase {
 public:
  struct Entry {
    int16_t value = 0;
    std::string text;
    bool hasText = false;
    int32_t menuId = 0;
  };

  PopupMenu();
  // Frees the records and destroys the menu.
  ~PopupMenu() override;

  // Creates the platform's popup menu; answers whether that worked.
  bool create();
  // Appends a record and a menu entry; "-" alone makes a separator.
  void append(const char* text, int16_t value, int32_t menuId);
  // Record n; none outside 0 .. count - 1.
  const Entry* entry(int n) const;
  int count() const { return static_cast<int>(entries_.size()); }
  // Enables entry n, or disables and greys it; nothing outside the
  // entries.
  void enableByPosition(int n, bool enable);
  // The same for every entry with that value.
  void enableByValue(int16_t value, bool enable);
  // Every entry with that value gets the text (none: no text), keeping its
  // greyed state.
  void setEntryText(int16_t value, const char* text);
  // The position of the first entry with that id (and its record when
  // asked); -1 when none has it.  (WindowBase::findById stays reachable.)
  using WindowBase::findById;
  int findById(int32_t menuId, const Entry** found) const;
  // Deletes every entry from the menu and forgets the records.
  void clear();

  win::HMENU menu() const { return menu_; }

 private:
  win::HMENU menu_;
  std::vector<Entry> entries_;
};
