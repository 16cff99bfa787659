// MenuBarSpec: the description the main frame's menu bar is built from,
// a list of columns (MenuSpec), each a title and its entries {command
// number, label}.  Scripts set it (set-default-menu-bar) and read it back
// (get-default-menu-bar); the application owns it; the shell builds the
// frame's menus from it.
//
// Labels are in the toolkit's menu-label markup; a label "-" (any label
// beginning with "-") is a separator.  Both arrays start with room for 10
// and grow by 5 whenever an append would leave no free slot; room() shows
// it.  Every text is the description's own copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MenuSpec {
 public:
  struct Entry {
    int16_t command = 0;
    std::string label;
  };

  explicit MenuSpec(const char* title);
  void addEntry(int16_t command, const char* label);
  const Entry& entry(int index) const { return entries_[static_cast<size_t>(index)]; }
  int count() const { return static_cast<int>(entries_.size()); }
  const std::string& title() const { return title_; }
  int room() const { return room_; }

 private:
  std::string title_;
  std::vector<Entry> entries_;
  int room_;
};

class MenuBarSpec {
 public:
  MenuBarSpec();
  virtual ~MenuBarSpec();
  MenuBarSpec(const MenuBarSpec&) = delete;
  MenuBarSpec& operator=(const MenuBarSpec&) = delete;

  // Answers the new column.
  MenuSpec* addColumn(const char* title);
  MenuSpec* column(int index) const { return columns_[static_cast<size_t>(index)]; }
  int count() const { return static_cast<int>(columns_.size()); }
  int room() const { return room_; }
  // Frees every column, entry and text.
  void clear();

 private:
  std::vector<MenuSpec*> columns_;
  int room_;
};

// Whether a label stands for a separator.
inline bool is_separator_label(const char* label) { return label && label[0] == '-'; }
