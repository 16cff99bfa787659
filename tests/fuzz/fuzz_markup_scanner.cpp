// Markup scanner and token tree over any bytes: the nodes' own texts in
// document order are exactly the input, each node's text is what its type
// says, the lines are counted and measured, and seeking every offset and
// every line, forwards and backwards, lands on the node that holds it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "views/source/markup_token_tree.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool is_line_break(char c) { return c == '\r' || c == '\n'; }

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool one_of(std::string_view text, std::initializer_list<std::string_view> choices) {
  return std::find(choices.begin(), choices.end(), text) != choices.end();
}

// The node's own text fits its type.
bool text_fits(const TokenNode& node, std::string_view own) {
  switch (node.type) {
    case TokenNodeType::root: return own.empty();
    case TokenNodeType::start_tag:
      return own[0] == '<' && std::all_of(own.begin() + 1, own.end(), is_letter);
    case TokenNodeType::end_tag: return own == "</";
    case TokenNodeType::declaration: return own == "<!";
    case TokenNodeType::proc_inst: return own == "<?";
    case TokenNodeType::comment: return own == "<!--";
    case TokenNodeType::quoted_value: return one_of(own, {"\"", "'"});
    case TokenNodeType::cdata: return own.size() == 9 && own.substr(0, 3) == "<![" && own[8] == '[';
    case TokenNodeType::text: return std::none_of(own.begin(), own.end(), is_line_break);
    case TokenNodeType::line_break: return own.size() == 1 && is_line_break(own[0]);
    case TokenNodeType::closing: return one_of(own, {">", "-->", "]]>", "</SCRIPT>", "</SERVER>", "\"", "'"});
    case TokenNodeType::block: return one_of(own, {"<SCRIPT", "<SERVER"});
    case TokenNodeType::no_context: return false;
  }
  return false;
}

// The links agree with each other.
bool linked(const TokenNode& node) {
  const TokenNode* previous = nullptr;
  for (const TokenNode* child = node.first_child; child; child = child->next_sibling) {
    if (child->parent != &node || child->previous_sibling != previous) return false;
    previous = child;
  }
  return node.last_child == previous;
}

// Where each node's own text starts, in document order.
std::vector<std::pair<const TokenNode*, std::uint32_t>> walk(const TokenNode& root, std::string_view text) {
  std::vector<std::pair<const TokenNode*, std::uint32_t>> nodes;
  std::uint32_t offset = 0;
  for (const TokenNode* node = &root; node; node = node->next()) {
    check(linked(*node));
    check(node == &root || node->length > 0);
    check(node->length <= text.size() - offset);
    check(text_fits(*node, text.substr(offset, node->length)));
    nodes.emplace_back(node, offset);
    offset += node->length;
  }
  check(offset == text.size());
  // And back again.
  std::size_t i = nodes.size() - 1;
  for (const TokenNode* node = nodes.back().first; node != &root; node = node->previous()) check(nodes[i--].first == node);
  check(i == 0);
  return nodes;
}

void check_lines(const MarkupTokenTree& tree, std::string_view text, const std::vector<std::uint32_t>& line_starts) {
  check(tree.lineCount() == line_starts.size());
  std::uint32_t longest = 0;
  for (std::size_t i = 0; i < line_starts.size(); ++i) {
    std::uint32_t end = i + 1 < line_starts.size() ? line_starts[i + 1] - 1 : static_cast<std::uint32_t>(text.size());
    longest = std::max(longest, end - line_starts[i]);
  }
  check(tree.longestLine() == longest);
}

// The node that holds offset n, with the line breaks before it counted.
void seek_offset(TokenCursor& cursor, std::uint32_t n, const std::vector<std::uint32_t>& line_starts,
                 std::size_t size) {
  cursor.seekOffset(n);
  check(cursor.position() == n);
  auto after = std::upper_bound(line_starts.begin(), line_starts.end(), cursor.start());
  check(cursor.line() == static_cast<std::uint32_t>(after - line_starts.begin() - 1));
  if (n == 0) {
    check(cursor.type() == TokenNodeType::root);
    return;
  }
  if (n >= size) {
    check(cursor.atEnd() && cursor.start() + cursor.length() == size);
    return;
  }
  check(cursor.start() <= n && n < cursor.start() + cursor.length());
}

// Line i starts at the first node after the i-th line break, or stands on
// that line break when it ends the text.
void seek_line(TokenCursor& cursor, std::uint32_t i, const std::vector<std::uint32_t>& line_starts, std::size_t size) {
  cursor.seekLine(i);
  if (i == 0) {
    check(cursor.type() == TokenNodeType::root);
    return;
  }
  if (line_starts[i] == size) {
    check(cursor.atEnd() && cursor.type() == TokenNodeType::line_break && cursor.line() == i - 1);
    check(cursor.start() == size - 1);
    return;
  }
  check(cursor.line() == i && cursor.start() == line_starts[i]);
  check(cursor.node()->previous()->type == TokenNodeType::line_break);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  MarkupTokenTree tree(text.data(), static_cast<std::uint32_t>(size));
  tree.build();
  check(!tree.abandoned());
  walk(tree.root(), text);

  std::vector<std::uint32_t> line_starts{0};
  for (std::uint32_t i = 0; i < size; ++i)
    if (is_line_break(text[i])) line_starts.push_back(i + 1);
  check_lines(tree, text, line_starts);

  TokenCursor& cursor = tree.cursor();
  for (std::uint32_t n = 0; n <= size; ++n) seek_offset(cursor, n, line_starts, size);
  for (std::uint32_t n = static_cast<std::uint32_t>(size) + 1; n-- > 0;) seek_offset(cursor, n, line_starts, size);
  auto lines = static_cast<std::uint32_t>(line_starts.size());
  for (std::uint32_t i = 0; i < lines; ++i) seek_line(cursor, i, line_starts, size);
  for (std::uint32_t i = lines; i-- > 0;) seek_line(cursor, i, line_starts, size);
  // Steps from a few lines to the middle and back.
  for (std::uint32_t i = 0; i < lines; i += std::max(1u, lines / 8)) {
    seek_line(cursor, i, line_starts, size);
    seek_offset(cursor, static_cast<std::uint32_t>(size / 2), line_starts, size);
  }
  return 0;
}
