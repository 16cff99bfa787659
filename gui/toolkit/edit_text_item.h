// EditTextItem: a single-line edit field (type code 39).  The text is kept
// while the dialog is closed and copied to and from the control while it
// is open, so a dialog can be filled before it is shown and read after it
// closed.  An edit field never issues a command: typing asks the dialog
// (DialogBase::canClose on EN_UPDATE) and tells it (afterCommand on
// EN_CHANGE).
//
// The multi-line form (setMultiLine) is a box of several lines over the
// platform's ES_MULTILINE edit: a typed Return stays in the text as a line
// end (CR LF), for the dialog to keep or remove.  A field's limit may be
// raised above the default up to the platform's 32767; the text then
// reaches the control when it is attached, not through the template, whose
// size a long text would outgrow.
#pragma once

#include <string>

#include "gui/toolkit/dialog_item.h"

constexpr int kEditTextLimit = 256;

// The leading decimal number of a text: leading blanks and a sign are
// accepted, digits are read up to the first other character, and a
// number beyond 32 bits answers the nearest 32-bit value; 0 without
// digits.
int32_t read_leading_number(const char* text);

class EditTextItem : public DialogItem {
 public:
  EditTextItem(const char* label, const win::POINT* home, const win::POINT* position, const win::SIZE* size,
               int32_t id, DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context);
  ~EditTextItem() override;

  // A given width is taken in characters and kept: size = (label width +
  // width x average character width, base unit Y x 3 / 2).
  void setSize(const win::SIZE* size) override;
  const char* valueText(int32_t id) override;
  const char* setValueText(const char* text, int32_t id) override;
  int32_t value(int32_t id) override;
  int32_t setValue(int32_t value, int32_t id) override;
  bool appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) override;
  void attach() override;
  void notify(int notification, int32_t value, int32_t extra) override;
  void activate(int32_t, int32_t) override {}

  void limitText(int limit);
  // Focuses the control and selects the range.
  void selectText(int start, int end);
  // Several lines (at least 2) of the item's width; sizes the item.
  void setMultiLine(int lines);
  bool multiLine() const { return lines_ > 1; }
  void setPassword(bool flag) { password_ = flag ? 1 : 0; }
  bool password() const { return password_ != 0; }
  int widthInChars() const { return widthChars_; }
  int limit() const { return limit_; }

 private:
  bool isOpen() const { return dialogWindow() && handle(); }

  std::string text_;
  int32_t limit_ = kEditTextLimit;
  int32_t widthChars_ = 0;
  int32_t lines_ = 1;
  uint8_t password_ = 0;
};
