/*
 * Builds a frame tree from a short outline and writes a tree back as one line of text, so that
 * tests can compare shapes as strings. build clears the shared model, adds a node for each token,
 * then lays the tree out and normalizes it.
 */
#include "frame_tree_fixture.h"

#include <sstream>

namespace frames_test {

namespace {

// Only the addresses matter, as distinct sources; an outline can have at most 64 tokens.
int tokens[64];

// The number after '@' is the depth, and 2 stands in when there is none.
int depth_of(const std::string& token) {
  size_t at = token.rfind('@');
  return at == std::string::npos ? 2 : std::stoi(token.substr(at + 1));
}

void dump_node(const FrameTree& tree, int index, std::string& out) {
  const FrameNode* node = tree.nodeAt(static_cast<size_t>(index));
  if (node->isFrame()) {
    const std::string name = name_of(node);
    out += name.empty() ? "+" : name;
  } else {
    std::vector<int> children = tree.childrenOf(index);
    // The direction is read from the first child's placement; a frameset without children prints
    // as "A()".
    const FramePlacement p = children.empty() ? FramePlacement::kAlone : tree.nodeAt(children[0])->placement;
    out += p == FramePlacement::kRows ? "R(" : p == FramePlacement::kColumns ? "C(" : "A(";
    for (size_t k = 0; k < children.size(); ++k) {
      if (k) out += " ";
      dump_node(tree, children[k], out);
      // The size follows the child's own text, so a selected first frame reads "C(a!=50% b=50%)".
      out += "=" + tree.nodeAt(children[k])->size.text();
    }
    out += ")";
  }
  if (node == tree.selectedNode()) out += "!";
}

}  // namespace

const void* source_of(int token) { return &tokens[token]; }

FrameTree& build(const std::string& outline, int width, int height) {
  clearFrameTree();
  std::istringstream in(outline);
  std::string token;
  char name = 'a';
  for (int n = 0; in >> token; ++n) {
    if (token[0] == 'F') {
      FrameProperties props;
      // Letters count frames only, while sources count every token.
      props.name = std::string(1, name++);
      frameEditorAddFrame(props, depth_of(token), source_of(n));
    } else {
      const size_t at = token.rfind('@');
      // The sizes lie between the second character and the '@': "C:50%,50%@1" yields "50%,50%".
      frameEditorAddFrameset(token.substr(2, at == std::string::npos ? std::string::npos : at - 2), token[0] == 'C',
                             depth_of(token), source_of(n));
    }
  }
  FrameTree& tree = frameTree();
  tree.layout(width, height);
  tree.normalize();
  return tree;
}

std::string dump(const FrameTree& tree) {
  std::string out;
  if (tree.count()) dump_node(tree, 0, out);
  return out;
}

std::string name_of(const FrameNode* node) {
  return node && node->isFrame() ? static_cast<const FrameLeaf*>(node)->props.name : "";
}

// The first match in list order wins. Framesets count as nameless, so an empty name can find one.
FrameNode* frame_named(const FrameTree& tree, const std::string& name) {
  for (size_t i = 0; i < tree.count(); ++i)
    if (name_of(tree.nodeAt(i)) == name) return tree.nodeAt(i);
  return nullptr;
}

}  // namespace frames_test
