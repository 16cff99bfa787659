// The frame model over any ROWS and COLS texts: read as a page's framesets
// give them, laid out, hit, edited, undone and written back.  The list
// must keep its shape, and undoing every edit must write back what was
// read.
//
// Input: one node a line, "R" or "C" and a depth digit then the size
// list for a frameset, anything else a frame at the depth of its second
// character; a line starting "!" holds the size texts the edits type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "features/frames/frame_tree.h"

namespace {

std::string written(const FrameTree& tree) {
  std::string out;
  tree.writeBack(
      [&](const FrameProperties& p, int depth, const void*) {
        out += "F" + std::to_string(depth) + p.src + p.name + "\n";
      },
      [&](bool columns, const std::string& sizes, int depth, int, const void*) {
        out += (columns ? "C" : "R") + std::to_string(depth) + sizes + "\n";
      });
  return out;
}

void check(const FrameTree& tree) {
  if (!tree.check().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  std::vector<std::string> typed;
  clearFrameTree();
  // Enough nodes and edits for every shape; more only slow each run down
  // (every edit copies the tree into the history).
  int lines = 0;
  while (std::getline(in, line) && ++lines < 100) {
    if (line.empty()) continue;
    const int depth = line.size() > 1 ? line[1] - '0' : 2;
    if (line[0] == '!') {
      if (typed.size() < 24) typed.push_back(line.substr(1));
    } else if (line[0] == 'R' || line[0] == 'C') {
      frameEditorAddFrameset(line.size() > 2 ? line.substr(2) : "", line[0] == 'C', depth, nullptr);
    } else {
      FrameProperties props;
      props.name = line.substr(std::min<size_t>(2, line.size()));
      frameEditorAddFrame(props, depth, nullptr);
    }
  }
  FrameTree& tree = frameTree();
  const int width = 40 + static_cast<int>(size % 700);
  tree.layout(width, 30 + static_cast<int>(size % 500));
  normalizeFrameTree();
  check(tree);
  const std::string original = written(tree);
  for (int x = 0; x < width; x += 7) {
    tree.frameAt(x, x / 2);
    tree.borderAt(x, x / 2);
    tree.borderOwner(x, x / 2);
    tree.dragRange(x, x / 2);
  }
  std::size_t step = 0;
  for (const std::string& text : typed) {
    tree.selectNode(tree.nodeAt(step++ % (tree.count() + 1)));
    tree.setFrameSizeText(text);
    tree.splitFrame(step % 2 ? FramePlacement::kRows : FramePlacement::kColumns);
    const int x = static_cast<int>(step * 37 % static_cast<std::size_t>(width));
    tree.dropBorder({x, x / 3}, {x / 2, x});
    tree.dragBorderPreview({x / 2, x}, {x, x / 3});
    if (step % 3 == 0) tree.deleteFrame(tree.selectedNode());
    check(tree);
  }
  written(tree);
  while (tree.undoFrames()) check(tree);
  if (written(tree) != original) std::abort();
  clearFrameTree();
  return 0;
}
