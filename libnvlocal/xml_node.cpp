/*
 * Handles what all nodes share: unlinking, deletion and output through writeMarkup. Both ways of
 * deleting release the user data before detaching.
 */
#include "libnvlocal/xml_node.h"

#include <cstring>

#include "libnvlocal/xml_element.h"

XMLNode::~XMLNode() {
  user_data_.reset();
  detach();
}

void XMLNode::destroy() {
  user_data_.reset();
  detach();
  delete this;
}

void XMLNode::detach() {
  XMLElement* parent = parent_;
  // The neighbours are relinked while next_ and previous_ still hold; the parent is told last,
  // when the node is already out.
  if (parent && parent->firstChild() == this) parent->setFirstChild(next_);
  if (previous_) previous_->next_ = next_;
  if (next_) next_->previous_ = previous_;
  next_ = previous_ = nullptr;
  parent_ = nullptr;
  if (parent) parent->childRemoved(this);
}

void XMLNode::print(std::FILE* out) const {
  std::string text;
  writeMarkup(text, false);
  put_text_lf(out, text.c_str());
}

int XMLNode::printTo(char* buffer, int room) const {
  std::string text;
  writeMarkup(text, true);
  // The room counts the NUL, so 5 characters need 6 bytes.
  if (room <= 0 || text.size() + 1 > static_cast<std::size_t>(room)) return -1;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

void put_text_lf(std::FILE* out, const char* text) {
  for (const char* p = text; *p; ++p) {
    if (*p != '\r') {
      std::fputc(*p, out);
      continue;
    }
    std::fputc('\n', out);
    if (p[1] == '\n') ++p;
  }
}
