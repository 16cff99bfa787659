/*
 * Looks up the script name of a hit's tag kind in a table indexed by code less one, so code 3
 * gives "entity-reference".
 */
#include "views/layout/layout_engine.h"

const char* tag_hit_kind_name(const LayoutHit& hit) {
  static constexpr const char* kNames[] = {
      "element-start-tag", "element-end-tag", "entity-reference", "character-reference", "comment-start-tag",
      "comment-end-tag",   "pi-start-tag",    "pi-end-tag",       "ms-start-tag",        "ms-end-tag",
  };
  if (hit.code < 1 || hit.code > 10) return nullptr;
  return kNames[hit.code - 1];
}
