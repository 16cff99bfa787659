/*
 * Shows a grid of character keys and types the character of the key that is pressed into the
 * document. One table drives it all: the constructor makes a button per row with consecutive ids,
 * and activateItem() turns the id back into a row and dispatches a typing command. The single
 * instance registers itself in the_palette. show_special_characters() creates, shows or hides it,
 * enters it among the windows that get dialog keys, and moves the keyboard focus in and back out.
 */
#include "app/windows/special_characters_palette.h"

#include <algorithm>
#include <vector>

#include "app/windows/main_frame.h"
#include "app/windows/single_palette.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/toolkit/button_item.h"
#include "gui/toolkit/run_command.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "gui/toolkit/shell_link.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/input.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

// The named Latin-1 letters follow in code order from 192, without 215
// (the multiplication sign) and 247 (division), which come unnamed above.
constexpr SpecialCharacter kTable[] = {
    {nullptr, 161},   {nullptr, 191},   {nullptr, 162},   {nullptr, 163},   {nullptr, 164},   {nullptr, 165},
    {nullptr, 182},   {nullptr, 167},   {nullptr, 169},   {nullptr, 174},   {nullptr, 170},   {nullptr, 186},
    {nullptr, 171},   {nullptr, 187},   {nullptr, 181},   {nullptr, 176},   {nullptr, 183},   {"lt", 60},
    {nullptr, 215},   {nullptr, 247},   {nullptr, 177},   {nullptr, 185},   {nullptr, 178},   {nullptr, 179},
    {nullptr, 188},   {nullptr, 189},   {nullptr, 190},   {nullptr, 166},   {"Agrave", 192},  {"Aacute", 193},
    {"Acirc", 194},   {"Atilde", 195},  {"Auml", 196},    {"Aring", 197},   {"AElig", 198},   {"Ccedil", 199},
    {"Egrave", 200},  {"Eacute", 201},  {"Ecirc", 202},   {"Euml", 203},    {"Igrave", 204},  {"Iacute", 205},
    {"Icirc", 206},   {"Iuml", 207},    {"ETH", 208},     {"Ntilde", 209},  {"Ograve", 210},  {"Oacute", 211},
    {"Ocirc", 212},   {"Otilde", 213},  {"Ouml", 214},    {"Oslash", 216},  {"Ugrave", 217},  {"Uacute", 218},
    {"Ucirc", 219},   {"Uuml", 220},    {"Yacute", 221},  {"THORN", 222},   {"szlig", 223},   {"agrave", 224},
    {"aacute", 225},  {"acirc", 226},   {"atilde", 227},  {"auml", 228},    {"aring", 229},   {"aelig", 230},
    {"ccedil", 231},  {"egrave", 232},  {"eacute", 233},  {"ecirc", 234},   {"euml", 235},    {"igrave", 236},
    {"iacute", 237},  {"icirc", 238},   {"iuml", 239},    {"eth", 240},     {"ntilde", 241},  {"ograve", 242},
    {"oacute", 243},  {"ocirc", 244},   {"otilde", 245},  {"ouml", 246},    {"oslash", 248},  {"ugrave", 249},
    {"uacute", 250},  {"ucirc", 251},   {"uuml", 252},    {"yacute", 253},  {"thorn", 254},   {"yuml", 255},
};
static_assert(std::size(kTable) == 90);

constexpr int kLeft = 8;
constexpr int kTop = 7;

SpecialCharactersPalette* the_palette = nullptr;
// Where the keys were before the palette took them.
win::HWND keys_before;


}  // namespace

std::span<const SpecialCharacter> special_character_table() { return kTable; }

SpecialCharactersPalette::SpecialCharactersPalette(win::HWND mainWindow, ToolbarWindow* frame)
    : FloatingPalette("Special Characters", "", mainWindow, frame) {
  // Ids must follow the table order without gaps, because activateItem() finds the row by
  // subtracting kFirstButtonId.
  int32_t id = kFirstButtonId;
  for (const SpecialCharacter& row : kTable) {
    const char face[2] = {static_cast<char>(row.code), 0};
    ButtonItem* button = addCommandButton(id++, face, row.name, 0, nullptr);
    // The caption fits the button to its text; a key is at least square.
    button->setText(face);
    buttonWidth_ = std::max({buttonWidth_, button->width(), button->height()});
  }
  // A second pass is needed because the widest key is known only once all the buttons exist;
  // layout() then relies on this common width.
  for (DialogItem* item : items()) {
    win::SIZE size{buttonWidth_, item->height()};
    item->WindowBase::setSize(&size);
  }
  layout(false, 0);
  the_palette = this;
}

SpecialCharactersPalette::~SpecialCharactersPalette() {
  // Clearing the pointer lets show_single_palette() make a new palette right after deleting a
  // closed one; the test leaves a different registered palette alone.
  if (the_palette == this) the_palette = nullptr;
}

// Fills rows from left to right and ignores both arguments. The item at index kColumns starts the
// second row, at x 8 and y 7 plus its height. Each item uses its own height for its row, so rows
// line up only while the heights are equal.
void SpecialCharactersPalette::layout(bool, int) {
  int index = 0;
  int right = 0;
  int bottom = 0;
  for (DialogItem* item : items()) {
    win::POINT at{kLeft + (index % kColumns) * buttonWidth_, kTop + (index / kColumns) * item->height()};
    item->WindowBase::setPosition(&at);
    right = std::max(right, at.x + item->width());
    bottom = std::max(bottom, at.y + item->height());
    ++index;
  }
  win::SIZE size{right + 2, bottom + 2};
  WindowBase::setSize(&size);
}

bool SpecialCharactersPalette::activateItem(DialogItem* item, int) {
  const int32_t row = item->controlId() - kFirstButtonId;
  // An id outside the table types nothing but still counts as handled.
  if (row < 0 || row >= static_cast<int32_t>(std::size(kTable))) return true;
  CommandRequest typing(kTypingCommand);
  // Where char is signed, codes above 127 turn negative but keep their byte: 233 is stored as -23.
  typing.setCharArg(static_cast<char>(kTable[row].code));
  // The second function clears the pending failure, so a character that cannot be inserted is
  // dropped without leaving an error behind.
  catch_frame([&] { dispatch_command(dispatcher_context(), typing); }, [] { set_pending_failure(nullptr); });
  return true;
}

bool SpecialCharactersPalette::dialogKeyCommand(int id) {
  if (id == win::IDCANCEL) {
    show_special_characters(false);
    return true;
  }
  // Any id other than Escape presses the key that has the focus. The answer is true even when none
  // has it, so the id is never passed on to an item.
  const win::HWND focus = win::get_focus();
  for (DialogItem* item : items())
    if (item->handle() == focus) activateItem(item, 0);
  return true;
}

SpecialCharactersPalette* special_characters_palette() { return the_palette; }

// Picks out function keys and keys pressed with Ctrl, and only when they are sent to the palette
// or one of its children. Ctrl+S on a focused key answers true, a plain Tab false. A negative key
// state means that Ctrl is down.
bool special_characters_leave_key(const win::MSG& msg) {
  if (msg.message != win::WM_KEYDOWN || !the_palette || !the_palette->handle()) return false;
  const win::HWND window = the_palette->handle();
  if (msg.hwnd != window && !win::is_child(window, msg.hwnd)) return false;
  const bool function_key = msg.wParam >= win::VK_F1 && msg.wParam <= win::VK_F24;
  return function_key || win::get_key_state(win::VK_CONTROL) < 0;
}

void show_special_characters(bool show) {
  // Read before the palette is shown, since showing it may move the focus.
  const win::HWND focus = win::get_focus();
  show_single_palette(the_palette, show);
  // There may still be no palette: hiding does not create one, and showing needs a main frame.
  if (!the_palette || !the_palette->handle()) return;
  const win::HWND window = the_palette->handle();
  if (!show) {
    remove_modeless_dialog(window);
    win::use_dialog_keys(window, false);
    // The remembered window may have been destroyed meanwhile; forgetting it afterwards keeps a
    // second hide from moving the focus again.
    if (keys_before && win::is_window(keys_before)) win::set_focus(keys_before);
    keys_before = win::HWND();
    return;
  }
  // A modeless window of the main frame: the event loop hands it its
  // dialog keys while one of its buttons has the focus.
  win::use_dialog_keys(window, true);
  add_modeless_dialog(window);
  const std::vector<DialogItem*>& buttons = the_palette->items();
  if (buttons.empty() || !buttons.front()->handle()) return;
  for (DialogItem* button : buttons) {
    const auto style = static_cast<win::DWORD>(win::get_window_long(button->handle(), win::GWL_STYLE));
    // Dialog keys move between controls that are tab stops; adding the bit to the current style
    // keeps the other bits and can be repeated on each showing.
    win::set_window_long(button->handle(), win::GWL_STYLE, static_cast<intptr_t>(style | win::WS_TABSTOP));
  }
  // When the focus is already inside, keys_before must stay as it is; otherwise it would name one
  // of the palette's own keys, and hiding would send the focus there instead of back to the
  // earlier window.
  if (!win::is_child(window, focus)) {
    keys_before = focus;
    win::set_focus(buttons.front()->handle());
  }
}
