/*
 * Walks an XML tree in document order with the current node as its only state; next() tries the
 * children first, then climbs with advance(false) until it reaches a sibling or leaves the root.
 */
#include "libnvlocal/xml_node_iterator.h"

#include "libnvlocal/xml_element.h"

bool XMLNodeIterator::advance(bool into_children) {
  if (!current_) return false;
  if (into_children && current_->isElement()) {
    if (!current_->firstChild()) return true;
    current_ = current_->firstChild();
    return false;
  }
  if (current_->next()) {
    current_ = current_->next();
    return false;
  }
  XMLElement* parent = current_->parent();
  current_ = parent;
  if (parent && parent->parent()) return true;
  current_ = nullptr;
  return false;
}

XMLNode* XMLNodeIterator::next() {
  if (advance(true))
    while (advance(false)) {
    }
  return current_;
}
