// ChoiceItem: a drop-down list of entries (type code 37), optionally with
// bitmap entries (the choice is then owner-drawn).  The entries and the
// current index are kept while the dialog is closed and copied to the
// control when it opens.  The control's height includes its dropped list:
// it grows with each of the first 10 entries and then stays.
//
// Entry texts are answered in the item's own string, valid until its next
// entry query.
#pragma once

#include <string>
#include <vector>

#include "gui/toolkit/dialog_item.h"

class ChoiceItem : public DialogItem {
 public:
  struct Entry {
    std::string text;
    int32_t index = 0;
    win::HBITMAP bitmap;
    int32_t value = 0;
    intptr_t extra = 0;
  };

  // With a size (width in characters, height): size = (label width +
  // width x average character width, base unit Y + 4).
  ChoiceItem(const char* label, const win::POINT* home, const win::POINT* position, const win::SIZE* size,
             int32_t id, DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context);
  ~ChoiceItem() override;

  const char* valueText(int32_t id) override;
  const char* setValueText(const char* text, int32_t id) override;
  int32_t value(int32_t id) override;
  int32_t setValue(int32_t value, int32_t id) override;
  bool appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) override;
  void attach() override;
  const char* entryText(int n) override;
  void drawItem(const win::DRAWITEMSTRUCT& record) override;
  void measureItem(win::MEASUREITEMSTRUCT& record) override;
  int itemHeight(int entry) override;
  // Selection change and double click: DialogItem::activate (1, index).
  void activate(int32_t value, int32_t extra) override;
  // The value is the entry's index.
  void addEntry(const char* text, int32_t index, void* data) override;

  void addEntryRecord(const char* text, int32_t index, win::HBITMAP bitmap, int32_t value, intptr_t extra);
  void setSelection(int n) { setValue(n, -1); }
  void clearEntries();
  // A null-terminated array: clears, then adds each at its position.
  void setEntries(const char* const* texts);
  void noop() {}
  int entryCount() const { return static_cast<int>(entries_.size()); }
  int entryHeight() const { return entryHeight_; }
  bool ownerDrawn() const { return hasBitmapFace(); }

 protected:
  bool isOpen() const { return dialogWindow() && handle(); }
  // The control's height for an entry index below 10.
  void growFor(int index);
  int widthChars_ = 0;

 private:
  const Entry* storedEntry(int index) const;

  std::vector<Entry> entries_;
  int32_t current_ = 0;
  int32_t entryHeight_;
  std::string answer_;
};
