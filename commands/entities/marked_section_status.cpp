/*
 * Converts marked-section keywords to status bits and back through one table. Reading keeps temp
 * apart from the kind of section and joins the two only at the end, so the order of keywords in a
 * list does not matter.
 */
#include "commands/entities/marked_section_status.h"

#include <cstring>

#include "document/tree/marked_section_node.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/util.h"

namespace {

struct Keyword {
  const char* name;
  uint16_t bit;
};

// temp qualifies any section; the other four name its kind.
constexpr Keyword kKeywords[] = {
    {"temp", ms_status::kTemp},   {"include", ms_status::kInclude}, {"cdata", ms_status::kCdata},
    {"rcdata", ms_status::kRcdata}, {"ignore", ms_status::kIgnore},
};

}  // namespace

uint16_t arg_marked_section_status(ArgCursor& cursor) {
  uint16_t temp = 0;
  uint16_t kind = 0;
  auto take = [&](Cell* symbol) {
    for (const Keyword& k : kKeywords) {
      if (std::strcmp(symbol_name(symbol), k.name) != 0) continue;
      if (k.bit == ms_status::kTemp) {
        temp = k.bit;
        return;
      }
      // The same kind given twice passes; a different one leaves the loop and reaches the same
      // invalid call as an unknown keyword.
      if (kind && kind != k.bit) break;  // two kinds conflict
      kind = k.bit;
      return;
    }
    cursor.invalid(symbol);
  };
  if (cursor.peekIsList()) {
    cursor.enterList();
    while (!cursor.atEnd()) {
      Cell* symbol = cursor.getSymbol();
      if (!symbol) return 0;  // the failure is pending
      take(symbol);
    }
    cursor.leaveList();
  } else {
    Cell* symbol = cursor.getSymbol();
    if (!symbol) return 0;
    take(symbol);
  }
  // INCLUDE is filled in only when no kind was named: temp alone gives 1 | 2 = 3, temp with ignore
  // 1 | 16 = 17, and an empty list 2.
  return static_cast<uint16_t>(temp | (kind ? kind : ms_status::kInclude));
}

Cell* marked_section_keyword(uint16_t bit) {
  for (const Keyword& k : kKeywords)
    if (k.bit == bit) return intern(k.name);
  return nullptr;
}

uint16_t marked_section_flag(Cell* symbol) {
  if (!symbol || !is_symbol(symbol)) return 0;
  for (const Keyword& k : kKeywords)
    if (std::strcmp(symbol_name(symbol), k.name) == 0) return k.bit;
  return 0;
}
