// EditStackItem: an editable combo box that keeps a history of entries
// (type code 38).  The edit text and the entries are kept while the
// dialog is closed and copied to the control when it opens.  An entry is
// added to the control only when no control entry starts with it (case
// ignored), and stored only when no stored entry equals it exactly.
//
// Entry texts are answered in the item's own string, valid until its next
// entry query.
#pragma once

#include <string>
#include <vector>

#include "gui/toolkit/dialog_item.h"

class EditStackItem : public DialogItem {
 public:
  struct Entry {
    std::string text;
    int32_t index = 0;
  };

  // With a size (width in characters, height): size = (label width +
  // (width + 3) x average character width, height).
  EditStackItem(const char* label, const win::POINT* home, const win::POINT* position, const win::SIZE* size,
                int32_t id, DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context);
  ~EditStackItem() override;

  // Stores the size only.
  void setSize(const win::SIZE* size) override;
  const char* valueText(int32_t id) override;
  const char* setValueText(const char* text, int32_t id) override;
  // The control's current selection when open, else -1.
  int32_t value(int32_t id) override;
  int32_t setValue(int32_t value, int32_t) override { return value; }
  bool appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) override;
  void attach() override;
  // n outside the entries is taken as 0.
  const char* entryText(int n) override;
  void notify(int notification, int32_t value, int32_t extra) override;
  void activate(int32_t value, int32_t extra) override;
  void addEntry(const char* text, int32_t value, void* data) override;

  void clearEntries();
  // A null-terminated array: clears, then adds each.
  void setEntries(const char* const* texts);
  int entryCount() const { return static_cast<int>(entries_.size()); }
  void limitText(int limit);
  void selectEntry(int n);
  int selectedEntry();
  void noop() {}
  void noop2() {}
  int entryHeight() const { return entryHeight_; }

 private:
  bool isOpen() const { return dialogWindow() && handle(); }
  void addToControl(const char* text);

  int32_t limit_ = 256;
  int32_t widthChars_ = 0;
  int32_t entryHeight_;
  std::string editText_;
  std::vector<Entry> entries_;
  std::string answer_;
};
