// What the style dialogs read of the document window: the style of the
// element at the selection and the name their titles show for it.
#include "views/docwindow/doc_view.h"

#include "document/tree/doc_node.h"
#include "styles/display_options.h"

namespace {

// Nodes that carry their own style: elements, and the markup nodes the
// dialogs name by kind.
bool has_own_style(const DocNode* node) {
  switch (node->nodeKind()) {
    case NodeKind::PlainElement:
    case NodeKind::Element:
    case NodeKind::TablePart:
    case NodeKind::Comment:
    case NodeKind::ProcessingInstruction:
    case NodeKind::MarkedSection:
    case NodeKind::Root:
      return true;
    case NodeKind::Container:
    case NodeKind::Generated:
    case NodeKind::EntityRef:
    case NodeKind::CharRef:
    case NodeKind::Text:
    case NodeKind::Typing:
    case NodeKind::Affix:
      return false;
  }
  return false;
}

}  // namespace

DocNode* DocView::styledNodeAtSelection() const {
  DocNode* node = selectionNode();
  while (node && !has_own_style(node)) node = node->parent();
  return node;
}

uint16_t DocView::styleIdAtSelection() const {
  DocNode* node = styledNodeAtSelection();
  if (!options_ || !node) return 0xFFFF;
  return const_cast<DocView*>(this)->matchStyle(node);
}

std::string DocView::styleTitleAtSelection() const {
  DocNode* node = styledNodeAtSelection();
  if (!options_ || !node) return std::string();
  return DocNode::kindName(node->kind(), options_->styleName(styleIdAtSelection()));
}
