// The docked toolbars and their floating palettes on a main frame of the
// tests' own: their settings, layout and pictures, the built-in button
// tables, and buttons clicked as a person clicks them.
#include "app/windows/palette_frame.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/settings/app_settings.h"
#include "app/links/browser_launch.h"
#include "app/windows/builtin_toolbars.h"
#include "app/windows/desktop_shell.h"
#include "app/windows/formatting_combos.h"
#include "app/windows/toolbar_default_rows.h"
#include "app/windows/toolbar_icons.h"
#include "app/windows/toolbar_searches.h"
#include "app/windows/tooltips.h"
#include "document/command/command_context.h"
#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/popup_button_item.h"
#include "gui/toolkit/toolbar_window.h"
#include "gui/dialogs/toolbars_dialog.h"
#include "h/command_numbers.h"
#include "h/input_event_kinds.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/clock.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/input.h"
#include "platform/qt/system_values.h"
#include "platform/qt/theme_icons.h"
#include "platform/qt/bitmaps.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/window_geometry.h"
#include "tests/app/windows/main_frame_fixture.h"
#include "views/html/html_view.h"
#include "views/window/focus_keeping_controls.h"
#include "views/window/view_shell_hooks.h"
#include "tests/support/test_pictures.h"

namespace {

using namespace win;

// ---- the setting's form ----

TEST(ToolbarPositionTest, ReadsTheSettingsFields) {
  struct Case {
    const char* value;
    bool shown;
    int kind;
    int dockX, dockY, paletteX, paletteY;
  };
  const Case cases[] = {
      {nullptr, true, dock_state::kTop, -1, -1, kUnplacedPalette, kUnplacedPalette},
      {"", true, dock_state::kTop, -1, -1, kUnplacedPalette, kUnplacedPalette},
      {"off,palette,0,0,120,80", false, dock_state::kPalette, 0, 0, 120, 80},
      {"OFF,top,3,26", false, dock_state::kTop, 3, 26, kUnplacedPalette, kUnplacedPalette},
      {"on,left,5,5", true, dock_state::kLeft, 5, 5, kUnplacedPalette, kUnplacedPalette},
      {"on,sideways,7,8,9,10", true, dock_state::kTop, 7, 8, 9, 10},  // a bad kind reads as top
      {"on,anchored", true, dock_state::kAnchored, -1, -1, kUnplacedPalette, kUnplacedPalette},
      {"on,top,70000,-70000,40000,5", true, dock_state::kTop, 32767, -32768, 32767, 5},  // clamped
  };
  for (const Case& c : cases) {
    ToolbarPosition p;
    parse_toolbar_position(c.value, p);
    const std::string what = c.value ? c.value : "(null)";
    EXPECT_EQ(p.shown, c.shown) << what;
    EXPECT_EQ(p.kind, c.kind) << what;
    EXPECT_EQ(p.dockX, c.dockX) << what;
    EXPECT_EQ(p.dockY, c.dockY) << what;
    EXPECT_EQ(p.paletteX, c.paletteX) << what;
    EXPECT_EQ(p.paletteY, c.paletteY) << what;
  }
}

TEST(ToolbarPositionTest, MissingFieldsKeepTheEarlierValues) {
  ToolbarPosition p;
  parse_toolbar_position("on,top,1,2,3,4", p);
  parse_toolbar_position("off,bottom,9", p);
  EXPECT_FALSE(p.shown);
  EXPECT_EQ(p.kind, dock_state::kBottom);
  EXPECT_EQ(p.dockX, 9);
  EXPECT_EQ(p.dockY, 2);
  EXPECT_EQ(p.paletteX, 3);
  EXPECT_EQ(format_toolbar_position(p), "off,bottom,9,2,3,4");
}

TEST(StandardToolbarSpecTest, DocumentManagementChangesTheOpenButtons) {
  struct Case {
    bool dms, own;
    size_t count;
    const char* strip;
    int32_t saveId;
    int16_t saveIndex;
  };
  const Case cases[] = {
      {false, false, 23, "tb_standard", 102, 2},
      {false, true, 23, "tb_standard", 102, 2},
      {true, false, 23, "tb_standard", 102, 2},  // "Open from Document Server" in place of "Open"
      {true, true, 24, "tb_standard_dms", 103, 3},
  };
  for (const Case& c : cases) {
    StandardToolbarSpec spec = standard_toolbar_spec(c.dms, c.own);
    ASSERT_EQ(spec.buttons.size(), c.count);
    EXPECT_STREQ(spec.strip, c.strip);
    const ToolButtonSpec* save = nullptr;
    for (const ToolButtonSpec& b : spec.buttons)
      if (std::strcmp(b.tip, "Save") == 0) save = &b;
    ASSERT_TRUE(save);
    EXPECT_EQ(save->id, c.saveId);
    EXPECT_EQ(save->index, c.saveIndex);
    EXPECT_EQ(spec.buttons.back().id, 100 + static_cast<int32_t>(c.count) - 1);
  }
  EXPECT_STREQ(standard_toolbar_spec(true, false).buttons[1].tip, "Open from Document Server");
}

TEST(BrowserIconTest, ShrinksTwoByTwoBlocksIntoTheButtonPicture) {
  std::vector<uint32_t> icon(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      icon[static_cast<size_t>(y * 32 + x)] = (static_cast<uint32_t>(x * 8) << 16) | (static_cast<uint32_t>(y * 8) << 8) | ((x + y) % 2 ? 255u : 0u);
  std::vector<uint32_t> blank(18 * 16, 0xC0C0C0);
  std::vector<uint32_t> out = shrink_icon_pixels(icon, blank);
  ASSERT_EQ(out.size(), 18u * 16u);
  // Pixel (1 + i, j) averages (2i, 2j) .. (2i + 1, 2j + 1): red (16i + 16i
  // + 8 + ...) / 4, rounded down; blue is two 255s and two 0s.
  auto at = [&](int x, int y) { return out[static_cast<size_t>(y * 18 + x)]; };
  EXPECT_EQ(at(1, 0), (4u << 16) | (4u << 8) | 127u);
  EXPECT_EQ(at(4, 2), (((48u + 56u) / 2) << 16) | (((32u + 40u) / 2) << 8) | 127u);
  // Column 0 and column 17 keep the blank picture.
  EXPECT_EQ(at(0, 5), 0xC0C0C0u);
  EXPECT_EQ(at(17, 5), 0xC0C0C0u);
}

// ---- on a main frame ----

// A context at the head of the command chain that notes each request.
class RecordingContext : public CommandContext {
 public:
  struct Seen {
    int command;
    std::string text;
    int kind;
  };
  EditCommand* commandForRequest(CommandRequest& request) override {
    const char* text = request.stringArg();
    seen.push_back({request.commandNumber(), text ? text : "", request.event() ? request.event()->kind() : -1});
    return nullptr;
  }
  std::vector<Seen> seen;
};

class ToolbarsTest : public MainFrameFixture {
 protected:
  void SetUp() override {
    shell_link().makeToolbar = [](const char* setting, HWND dock) -> DockableToolbar* {
      return make_standard_toolbar(setting, dock);
    };
    MainFrameFixture::SetUp();
    setSettings();
    shell_link().makeToolbar = [](const char* setting, HWND dock) -> DockableToolbar* {
      return make_standard_toolbar(setting, dock);
    };
    install_toolbar_button_states();
    create_builtin_toolbars();
    // Made with no page open, only the application's own buttons are live;
    // the tests click them as over a page whose every command is live.
    for (DockableToolbar* t = frame_->firstToolbar(); t; t = t->nextToolbar())
      if (auto* docked = dynamic_cast<PaletteFrame*>(t))
        for (DialogItem* item : docked->items()) docked->enableCommandButtons(true, item->command());
    layoutRows();
    CommandContext::setChainHead(&recorder_);
    win::test::pump();
  }
  void TearDown() override {
    CommandContext::setChainHead(nullptr);
    set_toolbar_button_states(nullptr);
    reset_app_settings();
    MainFrameFixture::TearDown();
  }
  virtual void setSettings() {}
  virtual void layoutRows() { frame_->dock()->layoutRows(frame_->firstToolbar()); }

  PaletteFrame& toolbar(const char* title) {
    PaletteFrame* t = find_toolbar(*frame_, title);
    EXPECT_TRUE(t) << title;
    return *t;
  }
  ButtonItem* button(const char* title, int32_t id) {
    return dynamic_cast<ButtonItem*>(toolbar(title).itemById(id));
  }
  // The Formatting toolbar floated as a palette over the active main window.
  PaletteFrame& floatedFormatting() {
    set_active_window(window_);
    PaletteFrame& formatting = toolbar("Formatting");
    formatting.floatToolbar();
    test::pump();
    PaletteFrame& palette = *formatting.twin();
    EXPECT_TRUE(is_window_visible(palette.window()));
    return palette;
  }
  int dockRowsHolding(DockableToolbar* t) {
    int n = 0;
    for (const auto& row : frame_->dock()->rows())
      for (DockableToolbar* d : row) n += d == t;
    return n;
  }

  RecordingContext recorder_;
};

TEST_F(ToolbarsTest, MakesTheNineToolbarsInOrder) {
  const char* const titles[] = {"Standard", "Formatting", "Advanced", "Tables", "QuickTools",
                                "Forms", "Macros", "Browsers", "Image Mapping"};
  DockableToolbar* t = frame_->firstToolbar();
  for (const char* title : titles) {
    ASSERT_TRUE(t) << title;
    EXPECT_STREQ(t->title(), title);
    auto* docked = dynamic_cast<PaletteFrame*>(t);
    ASSERT_TRUE(docked && docked->twin()) << title;
    EXPECT_TRUE(docked->twin()->isPalette());
    EXPECT_EQ(docked->items().size(), docked->twin()->items().size());
    t = t->nextToolbar();
  }
  EXPECT_FALSE(t);
  EXPECT_EQ(frame_->palettes().size(), 9u);

  PaletteFrame& standard = toolbar("Standard");
  EXPECT_EQ(standard.items().size(), 23u);
  ButtonItem* save = button("Standard", 102);
  ASSERT_TRUE(save);
  EXPECT_EQ(save->command(), cmd::kSave);
  EXPECT_EQ(save->state16(), 0);  // the theme's picture of its own
  ButtonItem* table = button("Standard", 113);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->command(), cmd::kInsertTable);
  EXPECT_EQ(table->state16(), 13);  // its cell of the strip
  // The formatting combos carry ids 1 and 2, outside the toolbar's range.
  PaletteFrame& formatting = toolbar("Formatting");
  EXPECT_TRUE(formatting.isCombo(formatting.itemById(1)));
  EXPECT_TRUE(formatting.isCombo(formatting.itemById(2)));
  EXPECT_EQ(formatting.itemById(1)->command(), cmd::kChangeBlock);
  EXPECT_EQ(formatting.itemById(2)->command(), cmd::kSetFontFace);
  EXPECT_EQ(toolbar("QuickTools").itemById(908)->argument(), std::string("BLOCKQUOTE"));
}

TEST_F(ToolbarsTest, LaysButtonsOutInGroupsAfterTheGrip) {
  PaletteFrame& standard = toolbar("Standard");
  std::vector<DialogItem*> items = standard.items();
  EXPECT_EQ(items[0]->left(), 11);
  EXPECT_EQ(items[0]->top(), 2);
  EXPECT_EQ(items[1]->left(), 11 + 23);  // Open: no gap
  EXPECT_EQ(items[3]->left(), 11 + 3 * 23 + 6);  // Find starts a group
  ASSERT_FALSE(standard.separators().empty());
  EXPECT_EQ(standard.separators()[0], 11 + 3 * 23 + 2);
  EXPECT_EQ(standard.height(), 26);
  EXPECT_EQ(standard.width(), items.back()->left() + 23 + 2);
  // The palette puts each group in a row of its own below the caption.
  PaletteFrame& palette = *standard.twin();
  std::vector<DialogItem*> rows = palette.items();
  EXPECT_EQ(rows[0]->left(), 8);
  EXPECT_EQ(rows[1]->left(), 8 + 23);
  EXPECT_EQ(rows[3]->left(), 8);
  EXPECT_EQ(rows[3]->top(), rows[0]->top() + 22 + 6);
}

TEST_F(ToolbarsTest, ClickingBoldIssuesItsRequestFromTheToolbar) {
  ButtonItem* bold = button("Formatting", 203);
  ASSERT_TRUE(bold && bold->handle());
  test::mouse_click(bold->handle(), {8, 8});
  test::pump();
  ASSERT_EQ(recorder_.seen.size(), 1u);
  EXPECT_EQ(recorder_.seen[0].command, cmd::kInsertBold);
  EXPECT_EQ(recorder_.seen[0].text, "B");
  EXPECT_EQ(recorder_.seen[0].kind, event_kind::kToolbar);
}

TEST_F(ToolbarsTest, ChoosingAStyleIssuesItsCommandOnceAndTheSameChoiceAgainNothing) {
  FormattingCombos& combos = formatting_combos();
  combos.styles = {"Normal", "Heading 1", "Heading 2"};
  combos.selectedStyle = "Normal";
  combos.stylesEnabled = true;
  refresh_formatting_combos();
  DialogItem* styles = toolbar("Formatting").itemById(1);
  ASSERT_TRUE(styles && styles->handle());
  auto* box = test::widget(styles->handle())->findChild<QComboBox*>();
  ASSERT_TRUE(box);
  ASSERT_EQ(box->count(), 3);
  auto choose = [&](int index) {
    test::mouse_click(styles->handle(), {10, 8});  // drops the list down
    test::pump();
    Q_EMIT box->activated(index);
    test::pump();
  };
  choose(1);
  ASSERT_EQ(recorder_.seen.size(), 1u);
  EXPECT_EQ(recorder_.seen[0].command, cmd::kChangeBlock);
  // The box sorts its entries; the command takes the element of the label.
  EXPECT_EQ(recorder_.seen[0].text, "H2");
  EXPECT_EQ(recorder_.seen[0].kind, event_kind::kToolbar);
  choose(1);
  EXPECT_EQ(recorder_.seen.size(), 1u);
  combos = FormattingCombos();
}

TEST_F(ToolbarsTest, ButtonsFollowTheEnabledCommandsAndADisabledOneBeeps) {
  const int16_t enabled[] = {cmd::kNew, cmd::kOpen};
  frame_->setEnabledCommands(enabled, 2);
  ButtonItem* save = button("Standard", 102);
  ButtonItem* open = button("Standard", 101);
  EXPECT_FALSE(is_window_enabled(save->handle()));
  EXPECT_TRUE(is_window_enabled(open->handle()));
  // The palette's twin button follows.
  EXPECT_FALSE(toolbar("Standard").twin()->itemById(102)->isEnabled());
  const int beeps = test::beep_count();
  test::mouse_click(toolbar("Standard").window(), {save->left() + 5, save->top() + 5});
  test::pump();
  EXPECT_EQ(test::beep_count(), beeps + 1);
  EXPECT_TRUE(recorder_.seen.empty());
  frame_->enableCommandButtons(true, cmd::kSave);
  EXPECT_TRUE(is_window_enabled(save->handle()));
}

TEST_F(ToolbarsTest, WithoutAWindowOnlyTheApplicationsOwnCommandsStayEnabled) {
  view_enable_only_toolbar_commands(nullptr, 0);
  EXPECT_TRUE(button("Standard", 100)->isEnabled());    // New
  EXPECT_TRUE(button("Standard", 101)->isEnabled());    // Open
  EXPECT_TRUE(button("Standard", 122)->isEnabled());    // Help
  EXPECT_FALSE(button("Formatting", 203)->isEnabled()); // Bold
  // The application serves these for a page, and their menu items are grey
  // without one.
  for (int32_t id : {102, 105, 106, 112, 113}) EXPECT_FALSE(button("Standard", id)->isEnabled()) << id;
  EXPECT_TRUE(button("Macros", 600)->isEnabled());      // Record New Macro
  EXPECT_FALSE(button("Macros", 601)->isEnabled());     // Stop Recording
}

TEST_F(ToolbarsTest, ButtonStatesAreFoundByCommandAndByName) {
  EXPECT_EQ(toolbar_button_state_of(cmd::kAbout), kButtonReleased);  // no button
  redraw_command_buttons(cmd::kInsertBold, kButtonPressed);
  EXPECT_EQ(toolbar_button_state_of(cmd::kInsertBold), kButtonPressed);
  EXPECT_EQ(button("Formatting", 203)->drawnState(), kButtonPressed);
  redraw_named_toolbar_buttons("ol", kButtonPressed);
  EXPECT_EQ(button("Formatting", 210)->drawnState(), kButtonPressed);
  EXPECT_EQ(dynamic_cast<ButtonItem*>(toolbar("Formatting").twin()->itemById(210))->drawnState(), kButtonPressed);
  EXPECT_EQ(button("Formatting", 211)->drawnState(), kButtonReleased);
}

TEST_F(ToolbarsTest, APictureOfTheDockedToolbars) {
  move_window(window_, 0, 0, 1000, 400, true);
  test::pump();
  PaletteFrame& standard = toolbar("Standard");
  PaletteFrame& formatting = toolbar("Formatting");
  ASSERT_TRUE(is_window_visible(standard.window()));
  ASSERT_TRUE(is_window_visible(formatting.window()));
  QImage shot = test::grab(window_);
  ASSERT_FALSE(shot.isNull());
  shot.save(QString::fromStdString(test_picture_path("toolbars.png")));
  RECT client;
  get_client_rect(window_, &client);
  ASSERT_EQ(shot.width(), client.right);  // the grab is the client area
  POINT origin{0, 0};
  client_to_screen(standard.window(), &origin);
  POINT frameOrigin{0, 0};
  client_to_screen(window_, &frameOrigin);
  const int ox = origin.x - frameOrigin.x;
  // The grab holds the menu bar above the client area.
  const int oy = origin.y - frameOrigin.y + shot.height() - client.bottom;
  auto rgb = [](int index) {
    COLORREF c = get_sys_color(index);
    return qRgb(get_r_value(c), get_g_value(c), get_b_value(c));
  };
  const QRgb face = rgb(COLOR_BTNFACE);
  const QRgb shadow = rgb(COLOR_BTNSHADOW);
  const QRgb highlight = rgb(COLOR_BTNHIGHLIGHT);
  // Every button cell shows picture pixels that are not the face.
  for (DialogItem* item : standard.items()) {
    int ink = 0;
    for (int y = 3; y < 19; ++y)
      for (int x = 2; x < 20; ++x) ink += shot.pixel(ox + item->left() + x, oy + item->top() + y) != face;
    EXPECT_GT(ink, 5) << item->text();
  }
  // The grip's two raised bars and the first separator's line pair.
  EXPECT_EQ(shot.pixel(ox + 4, oy + 10), highlight);
  EXPECT_EQ(shot.pixel(ox + 6, oy + 10), shadow);
  EXPECT_EQ(shot.pixel(ox + 7, oy + 10), highlight);
  EXPECT_EQ(shot.pixel(ox + 9, oy + 10), shadow);
  const int separator = standard.separators()[0];
  EXPECT_EQ(shot.pixel(ox + separator, oy + 10), shadow);
  EXPECT_EQ(shot.pixel(ox + separator + 1, oy + 10), highlight);
}

// Whether a pixel has colour: a letter drawn black on the grey face, or
// its anti-aliased edge, has none.
bool has_colour(QRgb c) {
  const int high = std::max({qRed(c), qGreen(c), qBlue(c)});
  const int low = std::min({qRed(c), qGreen(c), qBlue(c)});
  return high - low >= 48;
}

// The toolbars showed letters ("F>", "Fr", "J", "DB", "Pr", "**", "OK"):
// each toolbar, grabbed as it shows, has a picture on every button that
// has no icon of the theme (those are the theme's, tested above): one with
// colour, which a letter drawn black on the face has not.  Only the blank
// Browsers buttons (a browser's own icon once one is set) have none.
TEST_F(ToolbarsTest, EveryButtonShowsAPictureNotABareLetter) {
  move_window(window_, 0, 0, 1200, 400, true);
  test::pump();
  for (DockableToolbar* t = frame_->firstToolbar(); t; t = t->nextToolbar()) {
    auto* docked = dynamic_cast<PaletteFrame*>(t);
    ASSERT_TRUE(docked);
    SCOPED_TRACE(docked->text());
    // Each floated in turn: a palette shows all of its buttons.
    docked->floatToolbar();
    test::pump();
    PaletteFrame* palette = docked->twin();
    ASSERT_TRUE(palette && is_window_visible(palette->window()));
    const QImage shot = test::grab(palette->window());
    ASSERT_FALSE(shot.isNull());
    std::string name = std::string("toolbar_") + docked->text() + ".png";
    std::replace(name.begin(), name.end(), ' ', '_');
    shot.save(QString::fromStdString(test_picture_path(name.c_str())));
    for (DialogItem* item : palette->items()) {
      if (item->typeCode() != item_type::kButton || !item->handle()) continue;
      if (const char* icon = toolbar_icon_name(item->command()); icon && has_theme_icon(icon)) continue;
      const bool browser = item->command() >= cmd::kLaunchBrowser1 && item->command() <= cmd::kLaunchBrowser4;
      RECT r;
      get_window_rect(item->handle(), &r);
      POINT at{r.left, r.top};
      screen_to_client(palette->window(), &at);
      int coloured = 0;
      for (int y = at.y + 2; y < at.y + (r.bottom - r.top) - 2; ++y)
        for (int x = at.x + 2; x < at.x + (r.right - r.left) - 2; ++x)
          coloured += has_colour(shot.pixel(x, y));
      if (browser)
        EXPECT_EQ(coloured, 0) << item->helpText();
      else
        EXPECT_GE(coloured, 6) << item->helpText() << " shows no picture";
    }
    palette->dockToolbar();
    test::pump();
  }
}

// The pixels of a bitmap, row by row, as 0x00RRGGBB.
std::vector<uint32_t> pixels_of(HBITMAP bitmap) {
  BITMAP info;
  if (!bitmap || !get_object(bitmap, info)) return {};
  HDC dc = create_compatible_dc(HDC());
  HBITMAP old = select_object(dc, bitmap);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < info.bmHeight; ++y)
    for (int x = 0; x < info.bmWidth; ++x) pixels.push_back(get_pixel(dc, x, y));
  select_object(dc, old);
  delete_dc(dc);
  return pixels;
}

bool is_grey(uint32_t rgb) { return get_r_value(rgb) == get_g_value(rgb) && get_g_value(rgb) == get_b_value(rgb); }

// The toolbar pictures were letters ("N", "O", "S"): each button whose
// command has a freedesktop standard icon shows the theme's picture (the
// fallback theme, with no desktop here) and a grey one when disabled; the
// others keep the drawn glyphs of their strip.
TEST_F(ToolbarsTest, ButtonsWithAStandardIconShowTheThemesPictureAndGreyWhenDisabled) {
  std::set<std::string> themed;
  int glyphs = 0;
  for (DockableToolbar* t = frame_->firstToolbar(); t; t = t->nextToolbar()) {
    auto* docked = dynamic_cast<PaletteFrame*>(t);
    ASSERT_TRUE(docked);
    for (PaletteFrame* toolbar : {docked, docked->twin()})
      for (DialogItem* item : toolbar->items()) {
        const char* icon = toolbar_icon_name(item->command());
        if (!icon) {
          glyphs += static_cast<bool>(item->faceBitmap());
          continue;
        }
        SCOPED_TRACE(icon);
        ASSERT_TRUE(has_theme_icon(icon));
        HBITMAP expected = load_theme_bitmap(icon, kToolImageWidth, kToolImageHeight, ThemeLook::Normal);
        const std::vector<uint32_t> face = pixels_of(item->faceBitmap());
        EXPECT_EQ(face, pixels_of(expected));
        delete_object(expected);
        EXPECT_EQ(item->state16(), 0);  // the picture's own first column, not a strip cell
        EXPECT_FALSE(std::all_of(face.begin(), face.end(), is_grey)) << "a coloured picture";
        const std::vector<uint32_t> grey = pixels_of(item->disabledBitmap());
        ASSERT_EQ(grey.size(), face.size());
        EXPECT_TRUE(std::all_of(grey.begin(), grey.end(), is_grey));
        EXPECT_NE(std::count(grey.begin(), grey.end(), 0xC0C0C0u), static_cast<long>(grey.size()));
        themed.insert(icon);
      }
  }
  const std::set<std::string> standard = {
      "document-new", "document-open", "document-save", "edit-find", "tools-check-spelling", "edit-cut",
      "edit-copy", "edit-paste", "edit-undo", "edit-redo", "insert-link", "insert-image", "insert-object",
      "go-previous", "go-next", "help-contents", "format-text-bold", "format-text-italic",
      "format-text-underline", "format-justify-left", "format-justify-center", "format-justify-right",
      "accessories-character-map", "media-record", "media-playback-stop", "media-playback-start",
      "edit-find-replace", "preferences-desktop-accessibility", "zoom-in", "zoom-out", "preferences-desktop-theme",
      "edit-clear"};
  EXPECT_EQ(themed, standard);
  EXPECT_GT(glyphs, 100);  // the rest keep their strips' glyphs

  // On screen: a disabled button shows no colour, an enabled one does.
  move_window(window_, 0, 0, 1000, 400, true);
  const int16_t enabled[] = {cmd::kNew, cmd::kOpen};
  frame_->setEnabledCommands(enabled, 2);
  test::pump();
  PaletteFrame& standardBar = toolbar("Standard");
  QImage shot = test::grab(standardBar.window());
  ASSERT_FALSE(shot.isNull());
  shot.save(QString::fromStdString(test_picture_path("toolbar_theme_pictures.png")));
  auto coloured = [&](int32_t id) {
    DialogItem* item = standardBar.itemById(id);
    int n = 0;
    for (int y = item->top() + 3; y < item->top() + 19; ++y)
      for (int x = item->left() + 2; x < item->left() + 20; ++x) n += !is_grey(shot.pixel(x, y) & 0xFFFFFF);
    return n;
  };
  EXPECT_GT(coloured(101), 10);   // Open
  EXPECT_EQ(coloured(102), 0);    // Save, disabled
  EXPECT_EQ(coloured(109), 0);    // Undo, disabled
}

class ToolbarSettingsTest : public ToolbarsTest {
 protected:
  void setSettings() override {
    setrc("formatting_toolbar", "off,palette,0,0,120,80");
    setrc("tables_toolbar", "on,left,5,5");
  }
};

TEST_F(ToolbarSettingsTest, AHiddenPaletteShowsAsAPaletteAndALeftToolbarStaysOutOfTheRows) {
  PaletteFrame& formatting = toolbar("Formatting");
  EXPECT_FALSE(formatting.isShown());
  EXPECT_FALSE(is_window_visible(formatting.window()));
  EXPECT_FALSE(is_window_visible(formatting.twin()->window()));
  frame_->dock()->showToolbar(&formatting);
  EXPECT_FALSE(is_window_visible(formatting.window()));
  ASSERT_TRUE(is_window_visible(formatting.twin()->window()));
  RECT r;
  get_window_rect(formatting.twin()->window(), &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(dockRowsHolding(&formatting), 0);

  PaletteFrame& tables = toolbar("Tables");
  EXPECT_TRUE(is_window_visible(tables.window()));
  EXPECT_EQ(dockRowsHolding(&tables), 0);
  EXPECT_EQ(dockRowsHolding(&toolbar("Standard")), 1);
}

TEST_F(ToolbarsTest, AnUnplacedPaletteOpensOverTheMainWindowAndAnOffScreenOneComesBack) {
  PaletteFrame& advanced = toolbar("Advanced");
  FloatingPalette* palette = dynamic_cast<FloatingPalette*>(advanced.twin());
  ASSERT_TRUE(palette);
  advanced.floatToolbar();
  RECT main;
  get_window_rect(window_, &main);
  RECT r;
  get_window_rect(palette->window(), &r);
  EXPECT_EQ(r.top, main.top + 50);
  EXPECT_EQ(r.left, main.left + (main.right - main.left - (r.right - r.left)) / 2);
  EXPECT_FALSE(is_window_visible(advanced.window()));
  EXPECT_EQ(dockRowsHolding(&advanced), 0);

  const int screenW = get_system_metrics(SM_CXSCREEN);
  const int screenH = get_system_metrics(SM_CYSCREEN);
  palette->setPalettePosition(screenW + 100, screenH + 100);
  palette->place();
  get_window_rect(palette->window(), &r);
  EXPECT_EQ(r.right, screenW - 2);
  EXPECT_EQ(r.bottom, screenH - 2);
}

TEST_F(ToolbarsTest, DoubleClicksFloatAndDockAToolbar) {
  set_active_window(window_);
  PaletteFrame& macros = toolbar("Macros");
  ASSERT_EQ(dockRowsHolding(&macros), 1);
  const POINT grip{5, 12};
  test::mouse_click(macros.window(), grip);
  test::mouse_click(macros.window(), grip);
  test::pump();
  EXPECT_EQ(macros.dockState(), dock_state::kPalette);
  EXPECT_TRUE(is_window_visible(macros.twin()->window()));
  EXPECT_FALSE(is_window_visible(macros.window()));
  EXPECT_EQ(dockRowsHolding(&macros), 0);

  // The palette's caption strip, in the active caption colour while the
  // main frame is active.
  EXPECT_TRUE(palette_captions_active());
  QImage shot = test::grab(macros.twin()->window());
  const COLORREF caption = get_sys_color(COLOR_ACTIVECAPTION);
  EXPECT_EQ(shot.pixel(30, 12) & 0xFFFFFF,
            static_cast<QRgb>((get_r_value(caption) << 16) | (get_g_value(caption) << 8) | get_b_value(caption)));

  const POINT title{30, 8};
  test::mouse_click(macros.twin()->window(), title);
  test::mouse_click(macros.twin()->window(), title);
  test::pump();
  EXPECT_EQ(macros.dockState(), dock_state::kTop);
  EXPECT_TRUE(is_window_visible(macros.window()));
  EXPECT_FALSE(is_window_visible(macros.twin()->window()));
  EXPECT_EQ(dockRowsHolding(&macros), 1);
}

TEST_F(ToolbarsTest, UncheckingEveryToolbarEmptiesTheDockAndWritesOffForEach) {
  {
    ToolbarsDialog dialog(window_, frame_);
    for (int i = 0; i < 9; ++i) dialog.setItemValue(kFirstToolbarCheckId + i, 0);
    EXPECT_TRUE(dialog.canClose(IDOK, 0, 0));
  }
  EXPECT_TRUE(frame_->dock()->rows().empty());
  EXPECT_EQ(frame_->dock()->dockHeight(), 0);
  destroy_window(window_);  // the frame goes with its window
  test::pump();
  const char* const settings[] = {"standard_toolbar", "formatting_toolbar", "advanced_toolbar",
                                  "tables_toolbar",   "quicktools_toolbar", "forms_toolbar",
                                  "macros_toolbar",   "browsers_toolbar",   "image_toolbar"};
  for (const char* s : settings) {
    std::string value = getrc_string(s, "").value_or("");
    EXPECT_EQ(value.substr(0, 4), "off,") << s << " = " << value;
  }
}

TEST_F(ToolbarsTest, UnconfiguredBrowsersShowTheBlankPictureAndConfiguringOneChangesOnlyItsButton) {
  PaletteFrame& browsers = toolbar("Browsers");
  for (int32_t id = 700; id <= 703; ++id) {
    EXPECT_STREQ(browsers.itemById(id)->helpText(), "<Your browser here>");
    EXPECT_STREQ(browsers.twin()->itemById(id)->helpText(), "<Your browser here>");
  }
  // Four blank buttons with that tip stood there: a browser not configured
  // has no button, and the toolbar keeps only its grip.
  for (PaletteFrame* t : {&browsers, browsers.twin()})
    for (int32_t id = 700; id <= 703; ++id) {
      DialogItem* item = t->itemById(id);
      EXPECT_TRUE(item->isHidden()) << id;
      if (item->handle()) {
        EXPECT_FALSE(is_window_visible(item->handle())) << id;
      }
    }
  EXPECT_EQ(browsers.width(), 11 + 2);
  win::HBITMAP before700 = browsers.itemById(700)->faceBitmap();
  win::HBITMAP before701 = browsers.itemById(701)->faceBitmap();
  // The list skips empty entries: the one browser is the first.
  std::string kept = browser_list().text;
  browser_list().text = " ;/opt/nowhere/mybrowser";
  update_browser_buttons();
  browser_list().text = kept;
  EXPECT_STREQ(browsers.itemById(700)->helpText(), "/opt/nowhere/mybrowser");
  EXPECT_STREQ(browsers.twin()->itemById(700)->helpText(), "/opt/nowhere/mybrowser");
  EXPECT_NE(browsers.itemById(700)->faceBitmap(), before700);
  EXPECT_STREQ(browsers.itemById(701)->helpText(), "<Your browser here>");
  EXPECT_EQ(browsers.itemById(701)->faceBitmap(), before701);
  // Only the configured browser's button shows, at the start of the row.
  EXPECT_FALSE(browsers.itemById(700)->isHidden());
  EXPECT_FALSE(browsers.twin()->itemById(700)->isHidden());
  EXPECT_EQ(browsers.itemById(700)->left(), 11);
  EXPECT_EQ(browsers.width(), 11 + kToolButtonWidth + 2);
  for (int32_t id = 701; id <= 703; ++id) EXPECT_TRUE(browsers.itemById(id)->isHidden()) << id;
}

// A first start: no toolbar has a dock position, and the rows fill from
// left to right in the toolbars' order instead of one row each; a
// toolbar that has a position keeps its row and the others go below it.
class FirstStartRowsTest : public ToolbarsTest {
 protected:
  void setSettings() override {
    setrc("macros_toolbar", "on,top,0,1");
    move_window(window_, 0, 0, 1200, 700, true);
  }
  void layoutRows() override {
    RECT client;
    get_client_rect(window_, &client);
    assign_default_toolbar_rows(*frame_->dock(), frame_->firstToolbar(), client.right);
    ToolbarsTest::layoutRows();
  }
};

TEST_F(FirstStartRowsTest, UnplacedToolbarsFillRowsInTheirOrderBelowThePlacedOnes) {
  const auto& rows = frame_->dock()->rows();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<DockableToolbar*>{&toolbar("Macros")}));
  std::vector<DockableToolbar*> flowed;
  RECT client;
  get_client_rect(window_, &client);
  for (size_t r = 1; r < rows.size(); ++r) {
    int right = 0;
    for (DockableToolbar* t : rows[r]) {
      EXPECT_EQ(frame_->dock()->xOf(t), right) << t->title();
      right += t->width();
      flowed.push_back(t);
    }
    EXPECT_LE(right, client.right) << "row " << r;
  }
  std::vector<DockableToolbar*> order;
  for (DockableToolbar* t = frame_->firstToolbar(); t; t = t->nextToolbar())
    if (t != &toolbar("Macros")) order.push_back(t);
  EXPECT_EQ(flowed, order);
  // Eight toolbars share far fewer rows than one each.
  EXPECT_LE(rows.size(), 5u);
  EXPECT_EQ(frame_->dock()->dockHeight(), static_cast<int>(rows.size()) * 26);
}

// A pop-up button on a toolbar: a click repeats its current entry, a held
// press chooses another from its menu; both issue its command with the
// entry's text and an input event of kind 10, once each.
TEST_F(ToolbarsTest, APopupButtonIssuesItsChosenEntryOnce) {
  win::test::ManualClock clock(1000);
  // A small id and one whose entries' menu ids (id x 100 + 1000 + index)
  // no longer fit the 16 bits of a command message.
  for (int32_t id : {60, 700}) {
    SCOPED_TRACE(id);
    recorder_.seen.clear();
    auto* sizes = new PaletteFrame(id == 60 ? "Sizes" : "Sizes 2", "", frame_->dock()->window(), frame_);
    frame_->appendToolbar(sizes);
    PopupButtonItem* popup = sizes->addPopupButton(id, "Size", "Text Size");
    popup->setCommand(cmd::kSetFontFace);
    const char* entries[] = {"small", "medium", "large", nullptr};
    popup->setEntries(entries);
    sizes->layout(true, 1);
    EXPECT_EQ(popup->width(), kPopupToolButtonWidth);
    frame_->dock()->showToolbar(sizes);
    frame_->dock()->relayout();
    test::pump();
    HWND control = popup->handle();
    ASSERT_TRUE(control);

    test::mouse_press(control, {5, 5});
    test::schedule(get_tick_count() + 100, [&] { test::mouse_release(control, {5, 5}); });
    test::pump();
    ASSERT_EQ(recorder_.seen.size(), 1u);
    EXPECT_EQ(recorder_.seen[0].command, cmd::kSetFontFace);
    EXPECT_EQ(recorder_.seen[0].text, "small");
    EXPECT_EQ(recorder_.seen[0].kind, event_kind::kToolbar);

    test::answer_popup_menu(id * 100 + 1000 + 2);
    test::mouse_press(control, {5, 5});
    test::pump();
    test::mouse_release(control, {5, 5});
    test::pump();
    ASSERT_EQ(recorder_.seen.size(), 2u);
    EXPECT_EQ(recorder_.seen[1].text, "large");
    EXPECT_EQ(recorder_.seen[1].kind, event_kind::kToolbar);
    EXPECT_STREQ(popup->currentText(), "large");
  }
}

// The main frame's caption through a deactivation: a pane control's
// request keeps it (and the palettes' captions) active once; a combo
// box's request draws the deactivation as an activation once.
TEST_F(ToolbarsTest, PaneControlsKeepTheCaptionActiveThroughOneDeactivation) {
  set_palette_captions_active(true);
  ButtonItem* bold = button("Formatting", 203);
  ASSERT_TRUE(bold && bold->handle());
  subclass_with_focus_keeping_proc(bold->handle());
  send_message(bold->handle(), WM_MOUSEACTIVATE, window_.value, 0);
  EXPECT_EQ(send_message(window_, WM_NCACTIVATE, 0, 0), 0);
  EXPECT_TRUE(palette_captions_active());
  send_message(window_, WM_NCACTIVATE, 0, 0);
  EXPECT_FALSE(palette_captions_active());

  PaletteFrame& palette = *toolbar("Formatting").twin();
  palette.build();
  HWND combo = palette.itemById(1)->handle();
  ASSERT_TRUE(combo);
  subclass_with_combo_pane_proc(combo);
  send_message(combo, WM_MOUSEACTIVATE, window_.value, 0);
  send_message(window_, WM_NCACTIVATE, 0, 0);
  EXPECT_TRUE(palette_captions_active());
  send_message(window_, WM_NCACTIVATE, 0, 0);
  EXPECT_FALSE(palette_captions_active());
}

// A palette never takes the activation: a click on it hands the focus
// back to the main window, and only the click that closes a combo's
// dropped list is eaten, once.
TEST_F(ToolbarsTest, APaletteEatsOnlyTheFirstClickAfterAComboDropped) {
  PaletteFrame& palette = floatedFormatting();
  // The desktop never hands the palette its keyboard focus on a click.
  EXPECT_TRUE(get_window_long(palette.window(), GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  HWND combo = palette.itemById(1)->handle();
  ASSERT_TRUE(combo);
  subclass_with_combo_pane_proc(combo);
  send_message(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Paragraph"));
  const LPARAM click = make_lparam(HTCLIENT, WM_LBUTTONDOWN);
  // The focus ends in the main window (or the pane it hands it to).
  auto focusInMainWindow = [&] {
    HWND focus = get_focus();
    return focus == window_ || is_child(window_, focus);
  };

  set_focus(combo);
  EXPECT_EQ(send_message(palette.window(), WM_MOUSEACTIVATE, window_.value, click), MA_NOACTIVATE);
  EXPECT_TRUE(focusInMainWindow());

  // The click that closes the dropped list reaches the palette through the
  // combo: that one is eaten, the next is not.
  send_message(combo, CB_SHOWDROPDOWN, 1, 0);
  ASSERT_TRUE(send_message(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(send_message(combo, WM_MOUSEACTIVATE, window_.value, click), MA_NOACTIVATEANDEAT);
  send_message(combo, CB_SHOWDROPDOWN, 0, 0);
  EXPECT_EQ(send_message(palette.window(), WM_MOUSEACTIVATE, window_.value, click), MA_NOACTIVATE);
  EXPECT_EQ(send_message(combo, WM_MOUSEACTIVATE, window_.value, click), MA_NOACTIVATE);
  EXPECT_TRUE(focusInMainWindow());
}

// A click on the floating palette's style combo drops its list, and the
// tip of the combo, due while the pointer rests there, does not come up
// over the list (a tip shown then closed the list at once).
TEST_F(ToolbarsTest, TheFloatingPalettesStyleComboDropsItsListOnAClickAndNoTipClosesIt) {
  test::ManualClock clock;
  relay_tooltip_message(window_, kToolTipsOnMessage, 0, 0);
  app_settings().show_tooltips = true;
  FormattingCombos& combos = formatting_combos();
  combos.styles = {"Normal", "Heading 1", "Heading 2"};
  combos.selectedStyle = "Normal";
  combos.stylesEnabled = true;
  refresh_formatting_combos();
  PaletteFrame& palette = floatedFormatting();
  HWND styles = palette.itemById(1)->handle();
  ASSERT_TRUE(styles);
  POINT at{10, 8};
  POINT screen = at;
  client_to_screen(styles, &screen);
  set_cursor_pos(screen.x, screen.y);
  test::mouse_move(styles, at);
  test::pump();
  test::advance_clock(300);
  test::pump();
  test::mouse_click(styles, at);
  test::pump();
  ASSERT_TRUE(send_message(styles, CB_GETDROPPEDSTATE, 0, 0));
  for (int i = 0; i < 100; ++i) {
    test::advance_clock(10);
    test::pump();
  }
  EXPECT_FALSE(tool_tip_window() && is_window_visible(tool_tip_window()));
  EXPECT_TRUE(send_message(styles, CB_GETDROPPEDSTATE, 0, 0));
  auto* box = test::widget(styles)->findChild<QComboBox*>();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->view()->isVisible());
  send_message(styles, CB_SHOWDROPDOWN, 0, 0);
  test::pump();
  hide_tool_tip_now();
  combos = FormattingCombos();
}

// Runs a small modal dialog of the main window; `during` runs inside it.
void run_modal_dialog(HWND owner, const std::function<void()>& during) {
  DialogBase dialog("Probe", owner, nullptr, nullptr, 0, true);
  create_button(&dialog, 1, "OK", 0);
  test::schedule(get_tick_count() + 30, [&] {
    during();
    dialog.dismiss();
  });
  dialog.show(true);
}

// While a modal dialog runs a floating palette is dead: a click on it
// reaches nothing.  Runs nest; the palette comes back after the last.
TEST_F(ToolbarsTest, APaletteTakesNoClickWhileAModalDialogRuns) {
  shell_link().enableToolbars = enable_toolbars_nested;
  PaletteFrame& palette = floatedFormatting();
  auto* bold = dynamic_cast<ButtonItem*>(palette.itemById(203));
  ASSERT_TRUE(bold && bold->handle());
  bool enabled_during = true, enabled_after_nested = true;
  run_modal_dialog(window_, [&] {
    enabled_during = is_window_enabled(palette.window());
    run_modal_dialog(window_, [] {});
    enabled_after_nested = is_window_enabled(palette.window());
    test::mouse_click(bold->handle(), {8, 8});
    test::pump();
  });
  test::use_real_clock();
  test::pump();
  EXPECT_FALSE(enabled_during);
  EXPECT_FALSE(enabled_after_nested);
  EXPECT_TRUE(recorder_.seen.empty());
  EXPECT_TRUE(is_window_enabled(palette.window()));
  test::mouse_click(bold->handle(), {8, 8});
  test::pump();
  ASSERT_EQ(recorder_.seen.size(), 1u);
  EXPECT_EQ(recorder_.seen[0].command, cmd::kInsertBold);
}

}  // namespace
