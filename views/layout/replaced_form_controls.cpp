/*
 * Sizes and draws the substitutes that stand for form controls in a laid-out document. For each
 * control, readAttributes turns the element's attributes or content into a label, a state and a
 * pixel size, and draw later paints from those stored values, so reading has to come first. The
 * size formulas and the offsets in draw belong together: a change to one needs the matching change
 * in the other. The image button differs in working out its size on request from the picture it
 * holds.
 */
#include "views/layout/replaced_form_controls.h"

#include <strings.h>

#include <algorithm>

#include "document/tree/text_node.h"
#include "gui/toolkit/item_measures.h"
#include "gui/toolkit/toolkit_font.h"
#include "platform/qt/device_context.h"
#include "styles/image_entry.h"
#include "views/window/view_window.h"

namespace {

// The characters of an element's own text (its children's placeholders
// left out).
std::string own_text(const DocNode* node) {
  std::string text;
  // A null node or one that is not a TextNode fails the cast and yields an empty string.
  auto* holder = dynamic_cast<const TextNode*>(node);
  if (!holder) return text;
  const CountedString& s = holder->text();
  for (uint32_t i = 0; i < s.length(); ++i)
    if (s.data()[i] != '\0') text += s.data()[i];
  return text;
}

bool is_element(const DocNode* node, const EditableRules& rules, const char* name) {
  const char* own = ReplacedBox::elementName(node, rules);
  return own && strcasecmp(own, name) == 0;
}

// Null and empty labels count as width 0 without being measured.
int label_width(const char* label) { return label && *label ? text_width(label) : 0; }

}  // namespace

void FormControlBox::setText(const char* text) {
  // Keeps a null text apart from an empty one, as text_ is empty for both.
  hasText_ = text != nullptr;
  text_ = text ? text : "";
}

// ---- text input and password ----

void TextInputBox::readAttributes(DocNode* node, const EditableRules& rules) {
  FormControlBox::readAttributes(node, rules);
  setText(attribute(node, rules, "VALUE"));
  int32_t size = sizeNumber(attribute(node, rules, "SIZE"), 20);
  // Widened to 64 bits before multiplying so a huge SIZE cannot overflow. A size of 20 gives 164
  // by 20, of which draw uses 160 for the field and leaves 2 pixels on each side.
  setSize(int64_t{size} * 8 + 4, 20);
}

void TextInputBox::draw(ViewWindow& view, const win::POINT& position, const win::RECT&) {
  const win::POINT& p = position;
  view.drawTextField({p.x + 2, p.y, p.x + 2 + width_ - 4, p.y + height_}, text());
}

void PasswordBox::readAttributes(DocNode* node, const EditableRules& rules) {
  TextInputBox::readAttributes(node, rules);
  // Has to follow the base call, which stores the real VALUE in text_. Each byte becomes one
  // asterisk, so the length stays the same.
  std::fill(text_.begin(), text_.end(), '*');
}

// ---- text area ----

void TextAreaBox::readAttributes(DocNode* node, const EditableRules& rules) {
  FormControlBox::readAttributes(node, rules);
  int32_t columns = sizeNumber(attribute(node, rules, "COLS"), 20);
  int32_t rows = sizeNumber(attribute(node, rules, "ROWS"), 1);
  setText(own_text(node).c_str());
  // The extra room holds the scroll bars: 20 columns and 1 row give 198 by 50, and draw makes the
  // field 177 by 33 with a 17 pixel trough to its right and one below.
  setSize(int64_t{columns} * 8 + 38, int64_t{rows} * 16 + 34);
}

void TextAreaBox::draw(ViewWindow& view, const win::POINT& position, const win::RECT&) {
  const win::POINT& p = position;
  win::RECT field{p.x + 2, p.y, p.x + 2 + width_ - 21, p.y + height_ - 17};
  view.drawTextField(field, text());
  // The troughs of the two scroll bars with their arrows.
  win::RECT vertical{field.right, field.top, field.right + 17, field.bottom};
  win::RECT horizontal{field.left, field.bottom, field.right, field.bottom + 17};
  view.frameRect(vertical);
  view.frameRect(horizontal);
  // The last argument picks the arrow: 0 and 1 for the top and bottom of the vertical trough, 2
  // and 3 for the left and right of the horizontal one.
  view.drawArrowGlyph(vertical.left, vertical.top, 0);
  view.drawArrowGlyph(vertical.left, vertical.bottom - 17, 1);
  view.drawArrowGlyph(horizontal.left, horizontal.top, 2);
  view.drawArrowGlyph(horizontal.right - 17, horizontal.top, 3);
}

// ---- select ----

void SelectBox::readAttributes(DocNode* node, const EditableRules& rules) {
  FormControlBox::readAttributes(node, rules);
  rows_ = sizeNumber(attribute(node, rules, "SIZE"), 1);
  // Cleared along with longest_ so that a second read does not add to the options of the first.
  options_.clear();
  longest_ = 0;
  const char* first = nullptr;
  std::string firstText, selectedText;
  bool selected = false;
  std::vector<std::string> texts;
  // Looks at direct children only; an OPTION inside another element is not found. A null node
  // gives no options.
  for (DocNode* child = node ? node->firstChild() : nullptr; child; child = child->next()) {
    if (!is_element(child, rules, "OPTION")) continue;
    std::string text = own_text(child);
    longest_ = std::max(longest_, clampSize(label_width(text.c_str())));
    // first points into firstText, which is not changed again, and stays null when there is no
    // option. That keeps "no options" apart from an empty first option.
    if (!first) {
      firstText = text;
      first = firstText.c_str();
    }
    // The first option with SELECTED wins; later ones are ignored.
    if (!selected && attribute(child, rules, "SELECTED")) {
      selected = true;
      selectedText = text;
    }
    // Moves the text away, so it must come after the other uses of text. A drop-down keeps no
    // list, only the one text it shows.
    if (rows_ > 1) options_.push_back(std::move(text));
  }
  if (rows_ > 1)
    setText(nullptr);
  else
    setText(selected ? selectedText.c_str() : first);
  // Labels narrower than 20 count as 20. With a longest label of 50, a list is 71 wide and a
  // drop-down 69; a list of 4 rows is 68 high.
  int64_t w = std::max(longest_, int32_t{20}) + (rows_ > 1 ? 17 : 15) + 4;
  setSize(w, rows_ > 1 ? int64_t{rows_} * 16 + 4 : 24);
}

void SelectBox::draw(ViewWindow& view, const win::POINT& position, const win::RECT&) {
  const win::POINT& p = position;
  if (rows_ <= 1) {
    view.drawDropDownField({p.x + 2, p.y, p.x + width_ - 2, p.y + height_}, text());
    return;
  }
  win::RECT field{p.x + 2, p.y, p.x + 2 + width_ - 17, p.y + height_};
  // Draws the field without text; the options are drawn row by row on top.
  view.drawTextField(field, nullptr);
  win::HDC dc = view.dc();
  if (dc) {
    // The clip and font set below last only until restore_dc, so the arrows and later drawing are
    // not affected.
    int saved = win::save_dc(dc);
    win::intersect_clip_rect(dc, field.left + 3, field.top + 3, field.right - 2, field.bottom - 2);
    win::select_object(dc, toolkit_font());
    int y = p.y + 14;
    for (const std::string& option : options_) {
      // y - 14 is the top of the row. With 2 rows the field is 36 high, so a third option starting
      // at 32 is still drawn and cut by the clip, and a fourth at 48 ends the loop.
      if (y - 14 > field.bottom) break;
      view.drawText(p.x + 4, y, option.c_str(), static_cast<int>(option.size()));
      y += 16;
    }
    win::restore_dc(dc, saved);
  }
  win::RECT trough{field.right, field.top, field.right + 17, field.bottom};
  view.frameRect(trough);
  view.drawArrowGlyph(trough.left, trough.top, 0);
  view.drawArrowGlyph(trough.left, trough.bottom - 17, 1);
}

// ---- check box and radio button ----

void CheckBoxBox::readAttributes(DocNode* node, const EditableRules& rules) {
  FormControlBox::readAttributes(node, rules);
  // Only the presence of CHECKED counts, not its value.
  checked_ = attribute(node, rules, "CHECKED") != nullptr;
  setSize(18, 18);
}

void CheckBoxBox::draw(ViewWindow& view, const win::POINT& position, const win::RECT&) {
  const win::POINT& p = position;
  view.drawCheckBox(p.x + 3, p.y + 3, checked_);
}

void RadioButtonBox::draw(ViewWindow& view, const win::POINT& position, const win::RECT&) {
  const win::POINT& p = position;
  view.drawRadioButton(p.x + 3, p.y + 3, checked_);
}

// ---- buttons ----

void SubmitButtonBox::readAttributes(DocNode* node, const EditableRules& rules) {
  FormControlBox::readAttributes(node, rules);
  const char* value = attribute(node, rules, "VALUE");
  // An empty VALUE gives an empty label; only a missing one takes the default.
  setText(value ? value : defaultLabel());
  labelWidth_ = clampSize(label_width(text()));
  // A label 40 wide gives 56: draw uses 52 for the button, 6 around the label on each side, and
  // leaves 2 pixels at either end.
  setSize(int64_t{labelWidth_} + 12 + 4, 20);
}

void SubmitButtonBox::draw(ViewWindow& view, const win::POINT& position, const win::RECT&) {
  const win::POINT& p = position;
  view.drawTextBox({p.x + 2, p.y, p.x + 2 + labelWidth_ + 12, p.y + 20}, text(), false);
}

// ---- image button ----

void ImageButtonBox::readAttributes(DocNode* node, const EditableRules& rules) {
  FormControlBox::readAttributes(node, rules);
  // Drops the picture of an earlier read first, so each early return below leaves the button
  // without one.
  setDisplayObject(nullptr, false);
  const char* src = attribute(node, rules, "SRC");
  if (!src || !*src || !resolver_) return;
  std::string path = resolver_(src);
  if (path.empty()) return;
  // A picture that cannot be read leaves the button an empty frame.
  if (ImageEntry* image = loadImageEntry(path.c_str())) setDisplayObject(image, true);
}

int32_t ImageButtonBox::width() {
  // Without a picture the button is a 20 by 20 frame.
  if (!displayObject()) return 20;
  // A picture 100 wide with hspace 3 gives 110; the 4 is the 2 pixel inset that draw applies,
  // counted on both sides.
  return clampSize(int64_t{objectWidth()} + 2 * int64_t{hspace()} + 4);
}

int32_t ImageButtonBox::height() {
  if (!displayObject()) return 20;
  return clampSize(int64_t{objectHeight()} + 2 * int64_t{vspace()} + 4);
}

void ImageButtonBox::draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip) {
  const win::POINT& p = position;
  view.frameRect({p.x, p.y, p.x + width(), p.y + height()});
  ReplacedBox::draw(view, {position.x + 2, position.y + 2}, clip);
}

// ---- file input ----

void FileInputBox::readAttributes(DocNode* node, const EditableRules& rules) {
  FormControlBox::readAttributes(node, rules);
  setText(attribute(node, rules, "VALUE"));
  int32_t size = sizeNumber(attribute(node, rules, "SIZE"), 20);
  fieldWidth_ = clampSize(int64_t{size} * 8 + 4);
  // The label is the same text draw puts on the button, so the two must change together.
  buttonWidth_ = clampSize(int64_t{label_width("Browse...")} + 12 + 2);
  setSize(int64_t{fieldWidth_} + buttonWidth_ + 4, 20);
}

void FileInputBox::draw(ViewWindow& view, const win::POINT& position, const win::RECT&) {
  const win::POINT& p = position;
  view.drawTextField({p.x + 2, p.y, p.x + 2 + fieldWidth_, p.y + 20}, text());
  // With size 20 and a label 60 wide, the field covers 2 to 166 and the button 168 to 240, within
  // a total width of 242.
  int left = p.x + fieldWidth_ + 4;
  view.drawTextBox({left, p.y, left + buttonWidth_ - 2, p.y + 20}, "Browse...", false);
}
