// AttributeInspector: the "Element Attributes" panel.  It shows the
// attributes of the element at the active document window's selection and
// the element's ancestors; the builder library makes and draws the panel,
// and the user's actions come back through two call-backs: an ancestor
// chosen (show that enclosing element instead) and an attribute changed,
// which becomes the command edit-attributes (85), so the change is checked,
// undone and recorded like any edit.
//
// There is one inspector in the program (the registry's dialog 10); its
// constructor records it.  Updates are skipped while the suspend count is
// above 0 (imports, opening and re-parsing bracket their work with
// suspendUpdates and resumeUpdates) or while the panel is hidden.
//
// The shown element and the ancestor base are plain pointers into the
// active document's tree; the call-backs first make sure they are still in
// that tree (the element may have been deleted while updates were
// suspended or the panel was hidden) and otherwise do nothing.
#pragma once

#include <cstdint>

#include "gui/toolkit/dialog_base.h"

class DocNode;
class DocumentWindowLink;

class AttributeInspector : public DialogBase {
 public:
  static constexpr int32_t kControlId = 10;
  static constexpr int kMaxAncestors = 64;

  explicit AttributeInspector(win::HWND owner);
  ~AttributeInspector() override;

  // True: joins the frame's modeless dialogs, shows the panel and fills
  // it; false: leaves the modeless dialogs.
  void show(bool flag) override;
  // Fills from the node at the active window's selection, with the
  // ancestors, unless suspended or hidden.
  void update(int flag) override;

  // The program's inspector, none before it is made.
  static AttributeInspector* instance();
  static void suspendUpdates();
  // Never below 0; with `refresh`, updates at once.
  static void resumeUpdates(bool refresh);

  // Fills the panel for the node (internal elements skipped upward).
  void fill(DocNode* node, bool listAncestors);
  // The call-backs' work.
  int chooseAncestor(int level);
  int changeAttribute(const char* name, const char* value);

  DocNode* shownElement() const { return shown_; }
  DocNode* ancestorBase() const { return base_; }
  int suspendCount() const { return suspend_; }
  int attributeCount() const { return attributeCount_; }

 private:
  void addAttributeRows(DocumentWindowLink* window);
  // Whether the node is in the tree of the active document window.
  static bool inActiveTree(const DocNode* node);

  DocNode* shown_ = nullptr;
  DocNode* base_ = nullptr;
  uint16_t attributeCount_ = 0;
  int32_t suspend_ = 0;
};
