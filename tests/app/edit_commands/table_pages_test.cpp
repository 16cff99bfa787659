// The HTML window's table pages and border drags as a person meets them:
// Insert > Table... opens the Insert Table page, whose OK puts the table
// at the caret; the Tables toolbar's Table Properties button shows the
// values at the caret and applies a column colour as one step; a column
// border dragged in the laid-out page writes the cells' WIDTH, which
// Ctrl+Z takes back.
#include <QImage>
#include <QString>

#include <string>

#include "app/program/editor_application.h"
#include "app/shell/shell_hooks.h"
#include "app/windows/builtin_toolbars.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "document/build/document_builder_attributes.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/tree/doc_node.h"
#include "features/tables/install_table_editor.h"
#include "features/tables/table_pages.h"
#include "gui/builder/toolkit_builder.h"
#include "gui/toolkit/dialog_item.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/clock.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/input.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "tests/app/edit_commands/edit_fixture.h"
#include "tests/app/edit_commands/grab_compare.h"
#include "tests/support/test_pictures.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/window/table_border_hooks.h"

namespace edit_test {
namespace {

const char* const kTable =
    "<P>before</P><TABLE BORDER=\"1\"><TR><TD BGCOLOR=\"red\">ant</TD><TD>bee</TD><TD>cat</TD></TR>"
    "<TR><TD BGCOLOR=\"blue\">dog</TD><TD>eel</TD><TD>fox</TD></TR></TABLE><P>after</P>";

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

int lightness(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); }

// Dark pixels (text) inside a child window's rectangle of the picture.
int dark_pixels(const QImage& image, win::HWND parent, win::HWND child) {
  win::RECT r;
  win::get_window_rect(child, &r);
  win::POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  win::screen_to_client(parent, &corners[0]);
  win::screen_to_client(parent, &corners[1]);
  int n = 0;
  for (int y = corners[0].y + 3; y < corners[1].y - 3 && y < image.height(); ++y)
    for (int x = corners[0].x + 3; x < corners[1].x - 3 && x < image.width(); ++x)
      n += lightness(image.pixel(x, y)) < 3 * 0x60;
  return n;
}

class TablePages : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    // The table editor after the shell, as main wires it, with the
    // commands that make a page's tables grids as it opens.
    install_table_commands();
  }
  void TearDown() override {
    // The pages are tool windows of the main frame, which outlives the
    // test: closed, they leave the focus and the keys to the next test.
    for (int number : {dlg::kTableRowPropertiesPage, dlg::kTablePropertiesPage}) {
      BuilderPanel* page = panel(number);
      if (page && win::is_window_visible(page->window()))
        play({[page] { win::test::mouse_click(win::get_dlg_item(page->window(), 2), {5, 5}); }});
      if (page) {
        EXPECT_FALSE(win::is_window_visible(page->window()));
      }
    }
    EditTest::TearDown();
  }

  // Replaces an edit's text as a person does: its old text deleted, the
  // new one typed (an edit's caret stands at the end of its text).  The
  // keys reach the focus once the step is over: one edit per step.
  static void typeInto(win::HWND edit, const std::string& text) {
    win::set_focus(edit);
    for (int i = 0; i < 20; ++i) win::test::key_click(edit, Qt::Key_Backspace, Qt::NoModifier, "\b");
    for (char c : text) {
      QString typed = QString::fromLatin1(&c, 1);
      win::test::key_click(edit, static_cast<Qt::Key>(typed.toUpper().at(0).unicode()), Qt::NoModifier, typed);
    }
  }

  BuilderPanel* panel(int number) const { return toolkit_builder().panel(number); }

  // The Table Properties page's edit of a field.
  static win::HWND fieldEdit(BuilderPanel* page, TablePropertyField field) {
    for (size_t i = 0; i < kTablePropertyCount; ++i)
      if (kTablePropertyFields[i] == field)
        return win::get_dlg_item(page->window(), TablePropertiesPanel::kFirstEditId + static_cast<int>(i));
    return win::HWND();
  }

  // The Tables toolbar's button with that id, the toolbars made and laid
  // out as main makes them (again after showing it: an earlier test may
  // have hidden it, and a hidden toolbar's row takes no room).
  win::HWND tablesButton(int id) {
    if (!find_toolbar(*main_frame(), "Tables")) app_->createBuiltInToolbars(0);
    PaletteFrame* toolbar = find_toolbar(*main_frame(), "Tables");
    if (!toolbar) return win::HWND();
    main_frame()->dock()->showToolbar(toolbar);
    shell_hooks().layoutToolbarRows();
    window()->setupMenu();
    DialogItem* button = toolbar->itemById(id);
    return button ? button->handle() : win::HWND();
  }

  size_t undoCount() const { return window()->history().undoCount(); }

  // The specified value of an attribute of the cell holding the text ("-"
  // for none).
  std::string cellAttribute(const std::string& text, const char* name) const {
    uint32_t offset = 0;
    DocNode* node = find(text, &offset);
    while (node && nameOf(node) != "TD" && nameOf(node) != "TH") node = node->parent();
    if (!node) return "(no cell)";
    BuilderAttributeRules rules(*window()->document()->elementRules());
    int index = rules.attributeIndexByName(node->elementId(), name);
    const char* value = index < 0 ? nullptr : static_cast<ElementNode*>(node)->specifiedValue(index, rules);
    return value ? value : "-";
  }
};

TEST_F(TablePages, InsertTableFromTheMenuPutsTheTableAtTheCaret) {
  ASSERT_NE(open("<P>before</P><P>after</P>"), nullptr);
  play({click("after", 2), menu(cmd::kInsertTable)});
  BuilderPanel* page = panel(dlg::kTableRowPropertiesPage);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(win::is_window_visible(page->window()));
  win::HWND ok = win::get_dlg_item(page->window(), win::IDOK);
  EXPECT_TRUE(win::is_window_enabled(ok));
  const QImage shown = win::test::grab(page->window());
  ASSERT_FALSE(shown.isNull());
  shown.save(QString::fromStdString(test_picture_path("insert_table_page.png")));
  // Two rows and two columns to start with; no colour.
  EXPECT_GT(dark_pixels(shown, page->window(), win::get_dlg_item(page->window(), InsertTablePanel::kRowsId)), 3);
  EXPECT_EQ(dark_pixels(shown, page->window(), win::get_dlg_item(page->window(), InsertTablePanel::kBgcolorId)), 0);
  auto typed = [&](int id, const char* text) {
    return [&page, id, text] { typeInto(win::get_dlg_item(page->window(), id), text); };
  };
  play({typed(InsertTablePanel::kRowsId, "3"), typed(InsertTablePanel::kColumnsId, "4"),
        typed(InsertTablePanel::kBorderId, "1"),
        [&] { win::test::mouse_click(ok, {5, 5}); }});
  EXPECT_FALSE(win::is_window_visible(page->window())) << "OK leaves the page";
  EXPECT_EQ(selection().rfind("TD 0-0", 0), 0u) << selection();
  EXPECT_EQ(undoCount(), 1u);
  std::string problems;
  const std::string page_text = saved(&problems);
  EXPECT_EQ(problems, "");
  const size_t table = page_text.find("<TABLE BORDER=\"1\">");
  ASSERT_NE(table, std::string::npos) << page_text;
  // The paragraph was split at the caret.
  EXPECT_LT(page_text.find("<P>af</P>"), table) << page_text;
  EXPECT_GT(page_text.find("<P>ter</P>"), table) << page_text;
  EXPECT_EQ(count_of(page_text, "<TR>"), 3u) << page_text;
  EXPECT_EQ(count_of(page_text, "<TD>"), 12u) << page_text;
  EXPECT_EQ(page_text.find("NVTBODY"), std::string::npos) << page_text;
}

// The page is answered from the keyboard alone: it opens with the keys in
// its first field (its text selected), Tab moves on, Enter applies and
// Escape closes it.
TEST_F(TablePages, InsertTableIsAnsweredFromTheKeyboard) {
  ASSERT_NE(open("<P>before</P><P>after</P>"), nullptr);
  win::HWND focus;
  auto noteFocus = [&focus] { focus = win::get_focus(); };
  // One key to a step: each reaches the focus the one before left.
  play({click("after", 2), menu(cmd::kInsertTable), noteFocus, keys("{Tab}"), keys("4"), keys("{ShiftTab}"),
        keys("3"), keys("{Enter}")});
  BuilderPanel* page = panel(dlg::kTableRowPropertiesPage);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(focus, win::get_dlg_item(page->window(), InsertTablePanel::kRowsId));
  EXPECT_FALSE(win::is_window_visible(page->window())) << "Enter applies the page";
  std::string page_text = saved();
  EXPECT_EQ(count_of(page_text, "<TR>"), 3u) << page_text;
  EXPECT_EQ(count_of(page_text, "<TD>"), 12u) << page_text;
  play({click("before", 2), menu(cmd::kInsertTable), keys("5"), key(Qt::Key_Escape)});
  EXPECT_FALSE(win::is_window_visible(page->window())) << "Escape closes the page";
  page_text = saved();
  EXPECT_EQ(count_of(page_text, "<TABLE"), 1u) << page_text;
}

// The page opens with its first field's value selected, and the window's
// activation keeps it so: what is typed replaces the value.
TEST_F(TablePages, TypingReplacesTheFirstFieldsValue) {
  ASSERT_NE(open("<P>before</P><P>after</P>"), nullptr);
  play({click("after", 2), menu(cmd::kInsertTable), keys("3"), keys("{Enter}")});
  const std::string page_text = saved();
  EXPECT_EQ(count_of(page_text, "<TR>"), 3u) << page_text;
}

TEST_F(TablePages, TablePropertiesShowsTheValuesAndAppliesAColumnColourAsOneStep) {
  ASSERT_NE(open(kTable), nullptr);
  play({click("ant", 1)});
  win::HWND button = tablesButton(401);
  ASSERT_TRUE(button);
  play({[&] { win::test::mouse_click(button, {5, 5}); }});
  BuilderPanel* page = panel(dlg::kTablePropertiesPage);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(win::is_window_visible(page->window()));

  const QImage shown = win::test::grab(page->window());
  ASSERT_FALSE(shown.isNull());
  shown.save(QString::fromStdString(test_picture_path("table_properties_page.png")));
  auto edit = [&](TablePropertyField field) { return fieldEdit(page, field); };
  // The cell's colour is shown; the column's cells differ, so its colour
  // is empty; the table's border is shown.
  EXPECT_GT(dark_pixels(shown, page->window(), edit(&TableProperties::cellBgcolor)), 10);
  EXPECT_EQ(dark_pixels(shown, page->window(), edit(&TableProperties::columnBgcolor)), 0);
  EXPECT_GT(dark_pixels(shown, page->window(), edit(&TableProperties::tableBorder)), 3);
  EXPECT_GT(dark_pixels(shown, page->window(), edit(&TableProperties::cellElement)), 5);

  const size_t before = undoCount();
  play({[&] { typeInto(edit(&TableProperties::columnBgcolor), "yellow"); },
        [&] { win::test::mouse_click(win::get_dlg_item(page->window(), win::IDOK), {5, 5}); }});
  EXPECT_EQ(undoCount(), before + 1);
  EXPECT_EQ(cellAttribute("ant", "BGCOLOR"), "yellow");
  EXPECT_EQ(cellAttribute("dog", "BGCOLOR"), "yellow");
  EXPECT_EQ(cellAttribute("bee", "BGCOLOR"), "-");
  // The page shows what the column holds now.
  char shownColour[16] = {};
  win::get_window_text(edit(&TableProperties::columnBgcolor), shownColour, sizeof shownColour);
  EXPECT_STREQ(shownColour, "yellow");

  // A click in another cell shows that cell's values.
  play({click("eel", 1)});
  char cellColour[16] = {};
  win::get_window_text(edit(&TableProperties::cellBgcolor), cellColour, sizeof cellColour);
  EXPECT_STREQ(cellColour, "");
  play({keys("{CtrlZ}")});
  EXPECT_EQ(undoCount(), before);
  EXPECT_EQ(cellAttribute("ant", "BGCOLOR"), "red");
  EXPECT_EQ(cellAttribute("dog", "BGCOLOR"), "blue");
  std::string problems;
  const std::string page_text = saved(&problems);
  EXPECT_EQ(problems, "");
  EXPECT_NE(page_text.find("<TD BGCOLOR=\"red\">ant</TD>"), std::string::npos) << page_text;
}

// Table Properties narrows the table from 80 to 60 percent (Apply, then
// Close): the window shows the page as a fresh window of the page saved
// then shows it, nothing left of the wider table.
TEST_F(TablePages, ANarrowedTableLeavesNothingOfItsOldWidth) {
  ASSERT_NE(open("<P>before</P><TABLE BORDER=\"1\" WIDTH=\"80%\"><TR><TD>ant</TD><TD>bee</TD></TR>"
                 "<TR><TD>dog</TD><TD>eel</TD></TR></TABLE><P>after</P>"),
            nullptr);
  play({click("ant", 1)});
  win::HWND button = tablesButton(401);
  ASSERT_TRUE(button);
  play({[&] { win::test::mouse_click(button, {5, 5}); }});
  BuilderPanel* page = panel(dlg::kTablePropertiesPage);
  ASSERT_NE(page, nullptr);
  play({[&] { typeInto(fieldEdit(page, &TableProperties::tableWidth), "60"); },
        [&] { win::test::mouse_click(win::get_dlg_item(page->window(), win::IDOK), {5, 5}); },
        [&] { win::test::mouse_click(win::get_dlg_item(page->window(), 2), {5, 5}); }, click("ant", 1)});
  const std::string text = saved();
  ASSERT_NE(text.find("WIDTH=\"60%\""), std::string::npos) << text;
  uint32_t offset = 0;
  const QImage changed = win::test::grab(window()->mainView()->drawWindow());
  const win::POINT caret = pointOf(find("ant", &offset), offset + 1);
  changed.save(QString::fromStdString(test_picture_path("table_narrowed.png")));

  close();
  ASSERT_NE(openPage(text), nullptr);
  play({click("ant", 1)});
  const QImage fresh = win::test::grab(window()->mainView()->drawWindow());
  fresh.save(QString::fromStdString(test_picture_path("table_narrowed_fresh.png")));
  std::string first;
  EXPECT_EQ(differing_pixels(changed, fresh, caret, caret, &first), 0) << "first at " << first;
}

TEST_F(TablePages, DraggingAColumnBorderWritesWidthThatCtrlZTakesBack) {
  ASSERT_NE(open(kTable), nullptr);
  uint32_t offset = 0;
  DocNode* ant = find("ant", &offset);
  ASSERT_NE(ant, nullptr);
  const win::POINT inAnt = pointOf(ant, offset);
  EditCanvas* c = canvas();
  ASSERT_NE(c, nullptr);
  // The first column's right border, across the first row.
  TableColumnBorder border;
  int32_t x = inAnt.x;
  while (x < 800 && !table_column_border_at(c, {x + c->originX(), inAnt.y + c->originY()}, &border)) ++x;
  ASSERT_LT(x, 800) << "no column border";
  ASSERT_EQ(border.column, 0);
  const win::POINT press{x + 1, inAnt.y};
  const win::POINT moved{press.x + 40, press.y};
  const size_t before = undoCount();
  play({[&] {
    win::HWND draw = c->drawWindow();
    win::DWORD t = win::get_tick_count();
    win::test::schedule(t += 50, [=] { win::test::mouse_move(draw, {press.x + 20, press.y}); });
    win::test::schedule(t += 50, [=] { win::test::mouse_move(draw, moved); });
    win::test::schedule(t += 50, [=] { win::test::mouse_release(draw, moved, Qt::LeftButton); });
    win::test::mouse_press(draw, press, Qt::LeftButton);
  }});
  EXPECT_EQ(undoCount(), before + 1);
  // The two columns either side of the border; not the last one.
  const std::string antWidth = cellAttribute("ant", "WIDTH");
  const std::string beeWidth = cellAttribute("bee", "WIDTH");
  EXPECT_NE(antWidth, "-");
  EXPECT_NE(beeWidth, "-");
  EXPECT_EQ(cellAttribute("dog", "WIDTH"), antWidth);
  EXPECT_EQ(cellAttribute("eel", "WIDTH"), beeWidth);
  EXPECT_EQ(cellAttribute("cat", "WIDTH"), "-");
  EXPECT_EQ(cellAttribute("fox", "WIDTH"), "-");
  // Dragged 40 pixels to the right: the first column grew by that much.
  EXPECT_GT(std::stoi(antWidth), std::stoi(beeWidth)) << antWidth << " " << beeWidth;
  play({click("bee", 1), keys("{CtrlZ}")});
  EXPECT_EQ(undoCount(), before);
  for (const char* cell : {"ant", "bee", "dog", "eel"}) EXPECT_EQ(cellAttribute(cell, "WIDTH"), "-") << cell;
}

}  // namespace
}  // namespace edit_test
