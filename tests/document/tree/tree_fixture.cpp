/*
 * Builds small trees from string literals and turns trees, streams and failures back into plain
 * values that a test can compare. A test writes '|' for each child's place, links the children
 * with put, and reads the result back through dump, which shows the placeholders as '|' again.
 * Text and child links are set separately, so they agree only once each placeholder has its child.
 */
#include "tree_fixture.h"

#include <cstdio>

#include "document/tree/element_node.h"
#include "document/tree/text_node.h"
#include "document/tree/tree_check.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

namespace doctest {

namespace {
std::string show(const CountedString& s) {
  std::string out;
  // A literal '|' in the text would look just like a placeholder.
  for (uint32_t i = 0; i < s.length(); ++i) out += s.at(i) ? s.at(i) : '|';
  return out;
}
}  // namespace

std::string dump(const DocNode* node) {
  std::string out = std::to_string(node->kind()) + "@" + std::to_string(node->index());
  if (node->hasText()) out += "'" + show(static_cast<const TextNode*>(node)->text()) + "'";
  if (!node->firstChild()) return out;
  out += "(";
  for (const DocNode* c = node->firstChild(); c; c = c->next()) {
    if (c != node->firstChild()) out += " ";
    out += dump(c);
  }
  return out + ")";
}

namespace {
CountedString with_nuls(const char* t) {
  std::string s(t);
  for (char& c : s)
    if (c == '|') c = '\0';
  // The length is passed explicitly because the text may contain NULs.
  return CountedString(s.data(), static_cast<uint32_t>(s.size()));
}
}  // namespace

TextNode* text(const char* t) {
  auto* n = new TextNode;
  CountedString s = with_nuls(t);
  n->adoptText(s);
  return n;
}

TextNode* element(int id, const char* t) {
  auto* n = new ElementNode(id);
  CountedString s = with_nuls(t);
  n->adoptText(s);
  return n;
}

DocNode* put(DocNode* parent, DocNode* child, uint32_t index) {
  // The qualified call bypasses any override in a derived class, so the text stays as it is.
  parent->DocNode::appendChild(child, index);
  return child;
}

std::string integrity(const DocNode* top) { return check_tree(top); }

TempStream::TempStream()
    : stream_(std::make_unique<FileStream>(std::tmpfile(), "temp", ObjectStream::CreateUpdateBinary)) {}

std::string TempStream::bytes() {
  std::FILE* f = stream_->file();
  std::fflush(f);
  // The position is kept and restored, so reading the bytes does not disturb a test in the middle
  // of writing.
  long here = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  long end = std::ftell(f);
  std::string out(static_cast<size_t>(end), '\0');
  std::fseek(f, 0, SEEK_SET);
  size_t got = std::fread(out.data(), 1, out.size(), f);
  out.resize(got);
  std::fseek(f, here, SEEK_SET);
  return out;
}

void TempStream::load(const std::string& bytes) {
  // This destroys the old stream, so a reference taken earlier from stream() must not be used
  // afterwards.
  stream_ = std::make_unique<FileStream>(std::tmpfile(), "temp", ObjectStream::CreateUpdateBinary);
  std::FILE* f = stream_->file();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fflush(f);
  std::fseek(f, 0, SEEK_SET);
}

void TempStream::rewind() {
  std::fflush(stream_->file());
  std::fseek(stream_->file(), 0, SEEK_SET);
}

bool guarded(const std::function<void()>& body, std::string* cause) {
  return catch_frame(body, [&] {
    if (cause && current_failure()) *cause = current_failure()->causeText();
    // Cleared after the cause is read, so the failure does not stay pending once the test has
    // dealt with it.
    set_pending_failure(nullptr);
  });
}

}  // namespace doctest
