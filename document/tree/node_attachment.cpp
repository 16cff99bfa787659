/*
 * Keeps a holder registered as a collector root exactly while its value is non-null; swapping one
 * value for another leaves the registration alone.
 */
#include "document/tree/node_attachment.h"

#include "libpsi/cons.h"
#include "libpsi/gcprot.h"

namespace {
void mark_script_data(int phase, Cell* root) {
  auto* data = static_cast<NodeScriptData*>(root->d.v);
  if (phase == 0 && data && data->value()) mark(data->value());
}
}  // namespace

// Unregisters the root, which would otherwise outlive the holder it points to.
NodeScriptData::~NodeScriptData() { setValue(nullptr); }

Cell* NodeScriptData::setValue(Cell* value) {
  Cell* old = value_;
  if (value && !old) {
    // Registering allocates: keep the value reachable until the root is in.
    GcBracket bracket;
    protect(value);
    value_ = value;
    reg_this_root(mark_script_data, this);
    return old;
  }
  if (!value && old) unreg_this_root(this);
  value_ = value;
  return old;
}
