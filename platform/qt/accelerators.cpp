/*
 * Turns key messages into WM_COMMAND by comparing them with lists of entries kept behind handles.
 * Entries registered under a name stay in a list of their own. The first load copies them into a
 * handle table and remembers the handle, which later loads return while it is still valid.
 * Translation only looks up the handle, so unnamed tables work the same way.
 */
#include "platform/qt/accelerators.h"

#include <strings.h>

#include <memory>
#include <string>

#include "platform/qt/handle_table.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"

namespace win {
namespace {

struct Table {
  std::vector<ACCEL> entries;
};

HandleTable<Table, HACCEL>& tables() {
  static HandleTable<Table, HACCEL> table;
  return table;
}

// A named table: its entries and the handle made for it on first load
// (stale once destroyed, then made again).
struct Named {
  std::string name;
  std::vector<ACCEL> entries;
  HACCEL loaded;
};

std::vector<Named>& named() {
  static std::vector<Named> list;
  return list;
}

Named* find_named(const char* name) {
  for (Named& n : named())
    if (strcasecmp(n.name.c_str(), name) == 0) return &n;
  return nullptr;
}

bool down(int vk) { return get_key_state(vk) < 0; }

// Modifiers are read from the key state at the time of the call, as the message does not carry
// them. An entry with FCONTROL alone fails while Shift is also down. Character entries ignore
// Control and Shift, which already shaped the character.
bool matches(const ACCEL& a, const MSG& msg) {
  bool alt = down(VK_MENU);
  if (a.fVirt & FVIRTKEY) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (a.key != msg.wParam) return false;
    return down(VK_CONTROL) == bool(a.fVirt & FCONTROL) && down(VK_SHIFT) == bool(a.fVirt & FSHIFT) &&
           alt == bool(a.fVirt & FALT);
  }
  if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
  if (a.key != msg.wParam) return false;
  return alt == bool(a.fVirt & FALT);
}

}  // namespace

HACCEL create_accelerator_table(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return HACCEL();
  auto table = std::make_unique<Table>();
  table->entries.assign(entries, entries + count);
  return tables().add(std::move(table));
}

bool destroy_accelerator_table(HACCEL table) { return tables().remove(table) != nullptr; }

void register_accelerators(const char* name, const ACCEL* entries, int count) {
  if (!name || !entries || count <= 0) return;
  Named* n = find_named(name);
  if (!n) {
    named().push_back(Named{name, {}, HACCEL()});
    // Growing the list may move its elements, so the pointer is taken only after the push.
    n = &named().back();
  }
  // Handles loaded earlier for this name stop matching here; the next load makes a new one.
  tables().remove(n->loaded);
  n->loaded = HACCEL();
  n->entries.assign(entries, entries + count);
}

HACCEL load_accelerators(uintptr_t, const char* name) {
  Named* n = name ? find_named(name) : nullptr;
  if (!n) return HACCEL();
  if (!tables().get(n->loaded)) n->loaded = create_accelerator_table(n->entries.data(), static_cast<int>(n->entries.size()));
  return n->loaded;
}

bool translate_accelerator(HWND hwnd, HACCEL h, const MSG* msg) {
  Table* table = tables().get(h);
  if (!table || !msg) return false;
  for (const ACCEL& a : table->entries) {
    if (!matches(a, *msg)) continue;
    // The first matching entry wins. The command may run code that destroys this table, so nothing
    // of it is touched after the send.
    send_message(hwnd, WM_COMMAND, makelong(a.cmd, 1), 0);
    return true;
  }
  return false;
}

}  // namespace win
