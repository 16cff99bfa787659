// The replaced-element boxes of form controls (kind 8): each reads what it
// shows and how large it is from its element's attributes and draws itself
// with the view's control primitives, at fixed sizes in pixels.
//
//   TextInputBox     INPUT text      VALUE, SIZE (20): size x 8 + 4 by 20
//   PasswordBox      INPUT password  as text, shown as asterisks
//   TextAreaBox      TEXTAREA        COLS (20), ROWS (1), its own text:
//                                    cols x 8 + 38 by rows x 16 + 34
//   SelectBox        SELECT          SIZE (1) rows of its OPTION children
//   CheckBoxBox      INPUT checkbox  CHECKED: 18 by 18
//   RadioButtonBox   INPUT radio     CHECKED: 18 by 18
//   SubmitButtonBox  INPUT submit    VALUE or "Submit Query"
//   ResetButtonBox   INPUT reset     VALUE or "Reset"
//   PushButtonBox    INPUT button    VALUE or no label: label + 16 by 20
//   ImageButtonBox   INPUT image     SRC as its picture, framed
//   FileInputBox     INPUT file      a text field and a "Browse..." button
//
// Label widths are measured in the toolkit font, where the buttons draw
// them.  Every size stays within ReplacedBox::kMaxSize.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "styles/replaced_box.h"

class FormControlBox : public ReplacedBox {
 public:
  // Control kinds.
  enum Control : int32_t { kText = 0, kPassword = 1, kCheckBox = 2, kRadio = 3, kButton = 4, kImageButton = 7 };

  explicit FormControlBox(int32_t control, uint16_t style_id = kNoStyle)
      : ReplacedBox(kControlKind, style_id), control_(control) {}
  ObjectBase* clone() override { return new FormControlBox(*this); }

  int32_t width() override { return width_; }
  int32_t height() override { return height_; }
  // Replaces the shown text with a copy (null: none).
  virtual void setText(const char* text);
  // The label a button shows without a VALUE; none in the base.
  virtual const char* defaultLabel() { return nullptr; }

  int32_t control() const { return control_; }
  // Null when the box shows no text.
  const char* text() const { return hasText_ ? text_.c_str() : nullptr; }

 protected:
  void setSize(int64_t width, int64_t height) {
    width_ = clampSize(width);
    height_ = clampSize(height);
  }

  int32_t control_;
  std::string text_;
  bool hasText_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t extra_ = 1;
};

class TextInputBox : public FormControlBox {
 public:
  explicit TextInputBox(uint16_t style_id = kNoStyle, int32_t control = kText) : FormControlBox(control, style_id) {}
  ObjectBase* clone() override { return new TextInputBox(*this); }
  void readAttributes(DocNode* node, const EditableRules& rules) override;
  void draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip) override;
};

class PasswordBox : public TextInputBox {
 public:
  explicit PasswordBox(uint16_t style_id = kNoStyle) : TextInputBox(style_id, kPassword) {}
  ObjectBase* clone() override { return new PasswordBox(*this); }
  void readAttributes(DocNode* node, const EditableRules& rules) override;
};

class TextAreaBox : public FormControlBox {
 public:
  explicit TextAreaBox(uint16_t style_id = kNoStyle) : FormControlBox(kText, style_id) {}
  ObjectBase* clone() override { return new TextAreaBox(*this); }
  void readAttributes(DocNode* node, const EditableRules& rules) override;
  void draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip) override;
};

class SelectBox : public FormControlBox {
 public:
  explicit SelectBox(uint16_t style_id = kNoStyle) : FormControlBox(kText, style_id) {}
  ObjectBase* clone() override { return new SelectBox(*this); }
  void readAttributes(DocNode* node, const EditableRules& rules) override;
  void draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip) override;

  int32_t rows() const { return rows_; }
  // Every option's text, kept only for a list of several rows.
  const std::vector<std::string>& options() const { return options_; }
  int32_t longestOption() const { return longest_; }

 private:
  int32_t rows_ = 1;
  std::vector<std::string> options_;
  int32_t longest_ = 0;
};

class CheckBoxBox : public FormControlBox {
 public:
  explicit CheckBoxBox(uint16_t style_id = kNoStyle, int32_t control = kCheckBox) : FormControlBox(control, style_id) {}
  ObjectBase* clone() override { return new CheckBoxBox(*this); }
  void readAttributes(DocNode* node, const EditableRules& rules) override;
  void draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip) override;
  bool checked() const { return checked_; }

 protected:
  bool checked_ = false;
};

class RadioButtonBox : public CheckBoxBox {
 public:
  explicit RadioButtonBox(uint16_t style_id = kNoStyle) : CheckBoxBox(style_id, kRadio) {}
  ObjectBase* clone() override { return new RadioButtonBox(*this); }
  void draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip) override;
};

// The three buttons share their measure and drawing; only the default
// label differs.
class SubmitButtonBox : public FormControlBox {
 public:
  explicit SubmitButtonBox(uint16_t style_id = kNoStyle) : FormControlBox(kButton, style_id) {}
  ObjectBase* clone() override { return new SubmitButtonBox(*this); }
  void readAttributes(DocNode* node, const EditableRules& rules) override;
  void draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip) override;
  const char* defaultLabel() override { return "Submit Query"; }

 protected:
  int32_t labelWidth_ = 0;
};

class ResetButtonBox : public SubmitButtonBox {
 public:
  using SubmitButtonBox::SubmitButtonBox;
  ObjectBase* clone() override { return new ResetButtonBox(*this); }
  const char* defaultLabel() override { return "Reset"; }
};

class PushButtonBox : public SubmitButtonBox {
 public:
  using SubmitButtonBox::SubmitButtonBox;
  ObjectBase* clone() override { return new PushButtonBox(*this); }
  const char* defaultLabel() override { return nullptr; }
};

class ImageButtonBox : public FormControlBox {
 public:
  // Turns a SRC value into the path of a local file ("" when it names
  // none); the HTML window resolves against the document's base address.
  using Resolver = std::function<std::string(const char* src)>;

  explicit ImageButtonBox(Resolver resolver = {}, uint16_t style_id = kNoStyle)
      : FormControlBox(kImageButton, style_id), resolver_(std::move(resolver)) {}
  ObjectBase* clone() override { return new ImageButtonBox(*this); }
  void readAttributes(DocNode* node, const EditableRules& rules) override;
  void draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip) override;
  int32_t width() override;
  int32_t height() override;

 private:
  Resolver resolver_;
};

class FileInputBox : public FormControlBox {
 public:
  explicit FileInputBox(uint16_t style_id = kNoStyle) : FormControlBox(kText, style_id) {}
  ObjectBase* clone() override { return new FileInputBox(*this); }
  void readAttributes(DocNode* node, const EditableRules& rules) override;
  void draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip) override;

 private:
  int32_t fieldWidth_ = 0;
  int32_t buttonWidth_ = 0;
};
