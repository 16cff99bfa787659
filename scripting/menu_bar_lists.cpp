/*
 * Turns a live menu bar into a script list, and a script list into a menu description that
 * repeated calls can share. Sharing goes by the identity of the list object, not its contents: a
 * small cache pairs list pointers with descriptions it owns. Each request still parses the list
 * afresh and compares the result with the cached description, which is how a list changed in place
 * is noticed.
 */
#include "scripting/menu_bar_lists.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/macros/script_services.h"
#include "app/menus/menu_bar_spec.h"
#include "app/windows/menu_bar.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "platform/qt/menus.h"
#include "scripting/command_symbol_table.h"

namespace {

// The text of a menu's item at a position.
std::string item_text(win::HMENU menu, int position) {
  // Zero-filled, so the result is an empty string if no text is written. Longer text is cut to fit
  // the buffer.
  char buffer[256] = {};
  win::get_menu_string(menu, static_cast<win::UINT>(position), buffer, sizeof buffer, win::MF_BYPOSITION);
  return buffer;
}

struct CachedBar {
  Cell* list;
  std::unique_ptr<MenuBarSpec> spec;
};

// Entries are not evicted, so this also bounds how many lists are kept alive.
constexpr size_t kCacheSize = 32;

std::vector<CachedBar>& cache() {
  static std::vector<CachedBar> bars;
  return bars;
}

void mark_cached_lists(int phase, Cell*) {
  if (phase != 0) return;
  // The cache compares addresses. If a remembered list were collected, a new list could take its
  // address and be mistaken for it.
  for (const CachedBar& bar : cache()) mark(bar.list);
}

// The cache is a collector root from its first entry on.
void remember(Cell* list, MenuBarSpec* spec) {
  // Registration happens once, however many entries follow, because the callback walks the whole
  // cache.
  static bool rooted = false;
  if (!rooted) {
    reg_this_root(mark_cached_lists, &cache());
    rooted = true;
  }
  cache().push_back({list, std::unique_ptr<MenuBarSpec>(spec)});
}

}  // namespace

Cell* menu_bar_to_list(const MenuBar& bar) {
  CommandSymbolTable& table = command_symbol_table();
  win::HMENU menu = bar.menu();
  ScriptListBuilder columns;
  columns.start();
  for (int c = 0; c < win::get_menu_item_count(menu); ++c) {
    win::HMENU column = win::get_sub_menu(menu, c);
    ScriptListBuilder entries;
    entries.start();
    // An item without a submenu has a null column and gets an empty entry list, so the columns
    // keep their positions.
    for (int e = 0; column && e < win::get_menu_item_count(column); ++e) {
      ScriptListBuilder entry;
      entry.start();
      entry.appendValue(table.symbolOf(static_cast<int>(win::get_menu_item_id(column, e))));
      bool separator = win::get_menu_state(column, static_cast<win::UINT>(e), win::MF_BYPOSITION) & win::MF_SEPARATOR;
      // A separator is written as "-" whatever its text. The temporary string lives until the call
      // ends, so its pointer is valid there.
      entry.appendString(separator ? "-" : item_text(column, e).c_str());
      entries.appendValue(entry.take());
    }
    ScriptListBuilder pair;
    pair.start();
    pair.appendString(item_text(menu, c).c_str());
    pair.appendValue(entries.take());
    columns.appendValue(pair.take());
  }
  return columns.take();
}

bool same_menu_bar_spec(const MenuBarSpec& a, const MenuBarSpec& b) {
  // Equal counts are checked first, here and for each column, so the indexes below are in range
  // for both sides.
  if (a.count() != b.count()) return false;
  for (int c = 0; c < a.count(); ++c) {
    const MenuSpec& x = *a.column(c);
    const MenuSpec& y = *b.column(c);
    if (x.title() != y.title() || x.count() != y.count()) return false;
    for (int e = 0; e < x.count(); ++e)
      if (x.entry(e).command != y.entry(e).command || x.entry(e).label != y.entry(e).label) return false;
  }
  return true;
}

Cell* shared_menu_bar_spec(const char* primitive, Cell* list, MenuBarSpec** out, bool* owned) {
  MenuBarSpec* fresh = nullptr;
  // On an error neither *out nor *owned is written.
  if (Cell* error = menu_bar_spec_from_list(primitive, list, &fresh)) return error;
  *owned = false;
  for (CachedBar& bar : cache()) {
    if (bar.list != list) continue;
    if (same_menu_bar_spec(*bar.spec, *fresh))
      delete fresh;
    else
      bar.spec.reset(fresh);
    *out = bar.spec.get();
    return nullptr;
  }
  // With 32 lists remembered, a 33rd is not stored and its description passes to the caller. A
  // list already in the cache was answered by the loop above, even when the cache is full.
  if (cache().size() < kCacheSize)
    remember(list, fresh);
  else
    *owned = true;
  *out = fresh;
  return nullptr;
}
