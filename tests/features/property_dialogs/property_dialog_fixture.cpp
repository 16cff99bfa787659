/*
 * Drives a page's property dialogs by finding nodes in the document tree, working out points on
 * the canvas and sending mouse clicks and keys to windows. The step makers return closures, so the
 * node, toolbar or dialog is looked up when the step runs and a whole list can be built before a
 * dialog exists. Inside a dialog step, the free functions work on the window handle handed to the
 * action.
 */
#include "property_dialog_fixture.h"

#include <QString>

#include "app/shell/shell_hooks.h"
#include "app/windows/builtin_toolbars.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "document/build/document_builder_attributes.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "gui/toolkit/button_item.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"

namespace dialog_test {

void PropertyDialogTest::SetUp() {
  // The base set-up comes first because the code below uses the application and its main frame.
  // The search for "Advanced" keeps a later test from making the toolbars twice.
  EditTest::SetUp();
  // The toolbars main makes once the application has started.
  if (main_frame() && !find_toolbar(*main_frame(), "Advanced")) {
    app_->createBuiltInToolbars(0);
    if (shell_hooks().layoutToolbarRows) shell_hooks().layoutToolbarRows();
  }
  setrc("accessibility_prompting", "0");
}

void PropertyDialogTest::TearDown() {
  // A test may have raised this setting, which would otherwise carry over into the next one.
  setrc("accessibility_prompting", "0");
  EditTest::TearDown();
}

DocNode* PropertyDialogTest::element(const std::string& name, int nth) const {
  if (!window() || !window()->document()) return nullptr;
  // Walks the tree in document order. nth drops only on a matching name, so nth 1 passes the first
  // IMG and returns the second.
  for (DocNode* n = window()->document()->root(); n; n = n->nextInTree())
    if (nameOf(n) == name && nth-- == 0) return n;
  return nullptr;
}

ElementNode* PropertyDialogTest::elementNode(const std::string& name, int nth) const {
  // The cast is unchecked, so the name must be an element's. Null stays null.
  return static_cast<ElementNode*>(element(name, nth));
}

const EditableRules& PropertyDialogTest::rules() const { return *window()->document()->elementRules(); }

void PropertyDialogTest::select(DocNode* node) {
  ASSERT_TRUE(node && node->parent());
  // The range in the parent covers the whole node: index 2 gives 2 to 3. A root has no parent and
  // is refused above.
  window()->setSelection(DocLocation(node->parent(), node->index(), node->index() + 1));
}

// The order is the caller's, not the tag's. Values are not quoted, so one with blanks runs on, as
// in "ALT=A field WIDTH=40".
std::string PropertyDialogTest::attributes(const ElementNode& e, std::initializer_list<const char*> names) const {
  BuilderAttributeRules a(rules());
  std::string out;
  for (const char* name : names) {
    const char* value = e.specifiedValue(e.attributeIndex(name, a), a);
    if (!value) continue;
    if (!out.empty()) out += ' ';
    out += std::string(name) + "=" + value;
  }
  return out;
}

namespace {

// Near the start of a control's box, which stands on the line's base; on
// a picture itself (past the tag shown before it) near the middle of its
// right side, away from the handles at its corners.
bool box_point(EditCanvas* canvas, DocNode* node, bool picture, win::POINT& p) {
  int32_t x = 0, y = 0, h = 0;
  if (!node || !node->parent() || !canvas->positionToView(node->parent(), static_cast<int32_t>(node->index()), true, x, y, h))
    return false;
  if (!picture) {
    p = {x + 6, y - 3};
    return true;
  }
  int32_t after = 0;
  if (!canvas->positionToView(node->parent(), static_cast<int32_t>(node->index()) + 1, true, after, y, h)) return false;
  p = {after - 8, y - 20};
  return true;
}

}  // namespace

Step PropertyDialogTest::doubleClick(const std::string& name, int nth) {
  return [this, name, nth] {
    win::POINT p{};
    ASSERT_TRUE(box_point(canvas(), element(name, nth), name == "IMG", p)) << name << " is not laid out";
    win::HWND draw = canvas()->drawWindow();
    // Both clicks use the one point worked out beforehand, so they land on the same spot.
    win::test::mouse_click(draw, p);
    win::test::mouse_click(draw, p);
  };
}

Step PropertyDialogTest::clickOn(const std::string& name, int nth) {
  return [this, name, nth] {
    win::POINT p{};
    ASSERT_TRUE(box_point(canvas(), element(name, nth), name == "IMG", p)) << name << " is not laid out";
    win::test::mouse_click(canvas()->drawWindow(), p);
  };
}

Step PropertyDialogTest::inDialog(const std::string& title, std::function<void(win::HWND)> action) {
  return [title, action] {
    win::HWND dialog = win::find_window(nullptr, title.c_str());
    ASSERT_TRUE(dialog) << "\"" << title << "\" is not open";
    action(dialog);
  };
}

Step PropertyDialogTest::toolbarButton(const char* toolbar, int command) {
  // The name is kept as a pointer and must outlive the step, as a literal does.
  return [toolbar, command] {
    PaletteFrame* bar = main_frame() ? find_toolbar(*main_frame(), toolbar) : nullptr;
    ASSERT_NE(bar, nullptr) << toolbar;
    ButtonItem* button = nullptr;
    for (DialogItem* item : bar->items())
      if (item->command() == command) button = dynamic_cast<ButtonItem*>(item);
    ASSERT_TRUE(button && button->handle()) << "no button for " << command;
    win::test::mouse_click(button->handle(), {8, 8});
  };
}

void press(win::HWND dialog, int id) {
  win::HWND item = win::get_dlg_item(dialog, id);
  // A failed assertion leaves only this function; the caller goes on.
  ASSERT_TRUE(item) << "no item " << id;
  win::test::mouse_click(item, {5, 5});
}

namespace {

// A click into the field; then the keys (taken from the queue after the
// step, as a person's are).
win::HWND focused_field(win::HWND dialog, int id) {
  win::HWND field = win::get_dlg_item(dialog, id);
  if (!field) return field;
  win::test::mouse_click(field, {5, 5});
  // The click may put the caret anywhere in the text. End makes typing append and lets Backspace
  // reach every character.
  win::test::key_click(field, Qt::Key_End);
  return field;
}

void type_keys(win::HWND field, const std::string& text) {
  for (char c : text) {
    QString typed = QString::fromLatin1(&c, 1);
    // Key codes follow the capital letter: "a" sends the key for A without Shift but with the text
    // "a".
    Qt::Key key = c == ' ' ? Qt::Key_Space : static_cast<Qt::Key>(typed.toUpper().at(0).unicode());
    win::test::key_click(field, key, typed.at(0).isUpper() ? Qt::ShiftModifier : Qt::NoModifier, typed);
  }
}

}  // namespace

void type_in(win::HWND dialog, int id, const std::string& text) {
  win::HWND field = focused_field(dialog, id);
  ASSERT_TRUE(field) << "no item " << id;
  type_keys(field, text);
}

void replace_text(win::HWND dialog, int id, const std::string& text) {
  win::HWND field = focused_field(dialog, id);
  ASSERT_TRUE(field) << "no item " << id;
  // The length is read once, before the queued keys take effect: "old" gets three Backspaces.
  for (int n = win::get_window_text_length(field); n > 0; --n) win::test::key_click(field, Qt::Key_Backspace);
  type_keys(field, text);
}

std::string text_of(win::HWND dialog, int id) {
  win::HWND item = win::get_dlg_item(dialog, id);
  // One extra place holds the closing zero; the resize then cuts the string to the count copied.
  std::string text(static_cast<size_t>(win::get_window_text_length(item)) + 1, '\0');
  text.resize(static_cast<size_t>(win::get_window_text(item, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool enabled(win::HWND dialog, int id) { return win::is_window_enabled(win::get_dlg_item(dialog, id)); }

std::string golden(const std::string& name) {
  return edit_test::read_file(std::filesystem::path(QV_SOURCE_DIR) / "tests/fixtures/features/property_dialogs" / name);
}

}  // namespace dialog_test
