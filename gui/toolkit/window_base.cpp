/*
 * Keeps the text, rectangle, enabled flag and sibling link of toolkit windows, and turns a window
 * into an item record for a dialog template. Calls with an id search the chain from this window
 * on, then repeat on the window found with -1, meaning that window itself. The repeated call is
 * virtual, so a subclass can answer it in its own way. The destructor leaves siblings alone; the
 * delete operations destroy them.
 */
#include "gui/toolkit/window_base.h"

#include <cstring>

#include "gui/toolkit/dialog_units.h"

namespace {

// Recognised by address, not by content: a non-null empty text still gets its own heap copy, which
// free_text deletes.
const char kSharedEmpty[1] = {0};

const char* copy_text(const char* text) {
  if (!text) return kSharedEmpty;
  size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

void free_text(const char* text) {
  if (text != kSharedEmpty) delete[] text;
}

// The Windows class and style of an item record by type code.
struct ItemClass {
  int32_t typeCode;
  const char* className;
  uint32_t style;
};

constexpr ItemClass kItemClasses[] = {
    {30, "BUTTON", 0x30000},     // push button
    {31, "BUTTON", 0x20002},     // check box
    {32, "BUTTON", 0x20007},     // group box
    {33, "STATIC", 0x20001},     // label
    {34, "LISTBOX", 0xA30003},   // list
    {36, "SCROLLBAR", 0x30000},  // scroll bar
    {37, "COMBOBOX", 0x30002},   // choice
    {39, "EDIT", 0x30000},       // edit text
    {40, "BUTTON", 0x20004},     // radio button
};
// Type codes missing from the table, such as 35, 38 and 41, fall back to this.
constexpr ItemClass kOtherItemClass = {0, "STATIC", 0x20005};

const ItemClass& item_class(int32_t type_code) {
  for (const ItemClass& c : kItemClasses)
    if (c.typeCode == type_code) return c;
  return kOtherItemClass;
}

}  // namespace

const char* shared_empty_text() { return kSharedEmpty; }

WindowBase::WindowBase(const char* text, int32_t typeCode, int32_t controlId)
    : text_(copy_text(text)), typeCode_(typeCode), controlId_(controlId) {}

WindowBase::~WindowBase() { free_text(text_); }

void WindowBase::setPosition(const win::POINT* point) {
  if (!point) return;
  // Both shifts are taken before the edges change: with left 10, right 50 and x = 30 the shift is
  // 20 and right becomes 70.
  int dx = point->x - rect_.left;
  int dy = point->y - rect_.top;
  rect_.left = static_cast<int16_t>(point->x);
  rect_.top = static_cast<int16_t>(point->y);
  rect_.right = static_cast<int16_t>(rect_.right + dx);
  rect_.bottom = static_cast<int16_t>(rect_.bottom + dy);
}

void WindowBase::setSize(const win::SIZE* size) {
  if (!size) {
    // With base units of 6 by 13, the text "Open" gives 24 by 17.
    win::SIZE fitted{static_cast<int>(std::strlen(text())) * dialog_base_unit_x(), dialog_base_unit_y() + 4};
    setSize(&fitted);
    return;
  }
  rect_.bottom = static_cast<int16_t>(rect_.top + size->cy);
  rect_.right = static_cast<int16_t>(rect_.left + size->cx);
}

void WindowBase::setText(const char* text) {
  // The new copy is made before the old text is freed, so a window may be given its own text()
  // back.
  const char* old = text_;
  text_ = copy_text(text);
  free_text(old);
}

void WindowBase::disable(int32_t id) {
  if (id == -1) {
    enabled_ = 0;
    return;
  }
  if (WindowBase* w = findById(id)) w->disable(-1);
}

void WindowBase::enable(int32_t id) {
  if (id == -1) {
    enabled_ = 1;
    return;
  }
  if (WindowBase* w = findById(id)) w->enable(-1);
}

void WindowBase::applyEnabledState() {
  // In this class the flag keeps its value; the virtual call serves overrides of enable and
  // disable.
  if (enabled_)
    enable(-1);
  else
    disable(-1);
}

// With id -1 the base has no value of its own; the item classes answer.
const char* WindowBase::valueText(int32_t id) {
  // -1 must not reach findById: a window whose control id is -1 would match itself and recurse
  // without end.
  WindowBase* w = id == -1 ? nullptr : findById(id);
  return w ? w->valueText(-1) : nullptr;
}

const char* WindowBase::setValueText(const char* text, int32_t id) {
  WindowBase* w = id == -1 ? nullptr : findById(id);
  return w ? w->setValueText(text, -1) : text;
}

int32_t WindowBase::value(int32_t id) {
  WindowBase* w = id == -1 ? nullptr : findById(id);
  return w ? w->value(-1) : -1;
}

int32_t WindowBase::setValue(int32_t value, int32_t id) {
  WindowBase* w = id == -1 ? nullptr : findById(id);
  return w ? w->setValue(value, -1) : value;
}

WindowBase* WindowBase::findById(int32_t id) {
  for (WindowBase* w = this; w; w = w->next_)
    if (w->controlId_ == id) return w;
  return nullptr;
}

bool WindowBase::appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) {
  const ItemClass& c = item_class(typeCode_);
  ItemTemplateRecord record;
  record.text = text();
  record.style = c.style;
  record.className = c.className;
  record.left = static_cast<int16_t>(left());
  record.top = static_cast<int16_t>(top());
  record.width = static_cast<int16_t>(width());
  record.height = static_cast<int16_t>(height());
  // A control id of -1 is stored as 65535.
  record.id = static_cast<uint16_t>(controlId_);
  if (!append_item_template(buffer, extent, record)) return false;
  ++itemCount;
  return true;
}

bool WindowBase::toggleEnabled() {
  bool was = isEnabled();
  if (was)
    disable(-1);
  else
    enable(-1);
  return was;
}

bool WindowBase::toggleChildEnabled(int32_t id) {
  WindowBase* w = findById(id);
  return w ? w->toggleEnabled() : false;
}

bool WindowBase::isChildEnabled(int32_t id) {
  WindowBase* w = findById(id);
  return w && w->isEnabled();
}

WindowBase* WindowBase::last() {
  WindowBase* w = this;
  while (w->next_) w = w->next_;
  return w;
}

WindowBase* WindowBase::previousOf(const WindowBase* window) {
  for (WindowBase* w = this; w; w = w->next_)
    if (w->next_ == window) return w;
  return nullptr;
}

void WindowBase::appendSibling(WindowBase* window) {
  if (window) last()->next_ = window;
}

WindowBase* WindowBase::unlinkSibling(WindowBase* window) {
  // The null test matters, since previousOf(nullptr) would answer the last window. The head has no
  // predecessor in its own chain, so it is not unlinked.
  WindowBase* previous = window ? previousOf(window) : nullptr;
  if (!previous) return nullptr;
  previous->next_ = window->next_;
  window->next_ = nullptr;
  return window;
}

// The search starts after the head, so the head's own id does not match it; a miss passes null on
// and unlinks nothing.
WindowBase* WindowBase::unlinkById(int32_t id) { return next_ ? unlinkSibling(next_->findById(id)) : nullptr; }

void WindowBase::deleteById(int32_t id) { delete unlinkById(id); }

void WindowBase::deleteFromChain(WindowBase* window) { delete unlinkSibling(window); }

void WindowBase::deleteChain() {
  while (next_) {
    WindowBase* tail = last();
    // While next_ is set the tail has a predecessor, which must drop its link before the tail is
    // destroyed.
    previousOf(tail)->next_ = nullptr;
    delete tail;
  }
  // The head must therefore come from new, and the caller may not use it afterwards.
  delete this;
}
