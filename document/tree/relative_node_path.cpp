/*
 * Records a location by climbing from its node to the ancestor, and finds it again by stepping
 * down from a given top. Opening affixes are taken off while climbing and added back from the
 * nodes met on the way down, so the two trees may differ in them.
 */
#include "document/tree/relative_node_path.h"

#include <algorithm>
#include <vector>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"

namespace {

uint32_t without_affix(const DocNode* node, uint32_t offset) {
  return node && node->hasOpeningAffix() && offset > 0 ? offset - 1 : offset;
}

}  // namespace

RelativeNodePath::RelativeNodePath(const DocLocation& location, const DocNode* ancestor)
    : start_(without_affix(location.node(), location.start())), end_(without_affix(location.node(), location.end())) {
  std::vector<uint32_t> down;
  const DocNode* n = location.node();
  for (; n && n != ancestor; n = n->parent()) {
    const DocNode* parent = n->parent();
    if (!parent) break;
    uint32_t number = n->siblingIndex();
    if (parent->hasOpeningAffix() && number > 0) --number;
    down.push_back(number);
  }
  // A climb that ends at the root without meeting the ancestor, a null node and a null ancestor
  // all give an invalid path.
  valid_ = n && n == ancestor;
  std::reverse(down.begin(), down.end());
  if (valid_) fromIndices(down.data(), static_cast<uint32_t>(down.size()));
}

bool RelativeNodePath::resolve(DocNode* top, DocLocation& out) const {
  if (!valid_ || !top) return false;
  DocNode* n = top;
  for (uint32_t i = 0; i < count(); ++i) {
    n = n->childAt(at(i) + content_start(n));
    if (!n) return false;
  }
  const uint32_t shift = content_start(n);
  out.set(start_ + shift, end_ + shift, n);
  return true;
}
