/*
 * Builds a PopupMenu by appending lists of labels and commands, and later turns a chosen index
 * back into a request sent down the command chain. The entry's value is the link between the two
 * steps, so running an item needs only the menu and the index.
 */
#include "views/docwindow/context_menu.h"

#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/toolkit/popup_menu.h"

namespace {

// Cut, copy, paste, select and insert an element.
const PopupEntry kEditingList[] = {
    {"Cu&t", 50}, {"&Copy", 47}, {"&Paste", 304}, {"-", 0},
    {"&Select Element", 350}, {"&Insert Element...", 207}, {"-", 0}, {nullptr, 0},
};

const PopupEntry kInspectorList[] = {{"&Attribute Inspector", 85}, {nullptr, 0}};

// A null list fails the first loop test and adds nothing.
void append_list(PopupMenu& menu, const PopupEntry* list) {
  for (const PopupEntry* e = list; e && e->label; ++e) menu.append(e->label, e->command, 0);
}

}  // namespace

PopupMenu* make_popup_menu(win::HWND, const PopupEntry* first, const PopupEntry* second, const PopupEntry* third) {
  auto* menu = new PopupMenu;
  menu->create();
  append_list(*menu, first);
  append_list(*menu, second);
  // This list ends in a separator, which sets off whatever follows it.
  append_list(*menu, kEditingList);
  append_list(*menu, third);
  append_list(*menu, kInspectorList);
  return menu;
}

bool run_context_menu_item(PopupMenu& menu, int index) {
  const PopupMenu::Entry* entry = menu.entry(index);
  CommandContext* head = CommandContext::chainHead();
  if (!entry || !head) return false;
  CommandRequest request(entry->value);
  return dispatch_command(head, request);
}
