/*
 * Fills the attribute panel from the active document's tree and turns the panel's actions back
 * into tree lookups and an edit command. An update takes the node at the selection to fill, which
 * climbs out of internal elements, records the shown node and sends ancestors and attribute rows
 * between beginFill and endFill. The library's plain call-backs reach the object through one
 * file-level pointer. Choosing an ancestor refills the panel but keeps the ancestor base, while a
 * changed attribute is dispatched with updates suspended.
 */
#include "gui/builder/attribute_inspector.h"

#include <cstring>
#include <string>
#include <vector>

#include "document/command/attribute_record.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "gui/builder/builder_library.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/run_command.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "platform/qt/messages.h"
#include "platform/qt/window_state.h"
#include "sgml/attribute_spec_list.h"
#include "sgml/compiled_rules.h"

namespace {

AttributeInspector* the_inspector = nullptr;

// The library calls these with the panel's actions.
int ancestor_chosen(int level) { return the_inspector ? the_inspector->chooseAncestor(level) : 0; }
int attribute_changed(const char* name, const char* value) {
  return the_inspector ? the_inspector->changeAttribute(name, value) : 0;
}

bool is_internal(DocumentWindowLink* window, const DocNode* node) {
  return window && node && node->isElement() && window->isInternalElement(node);
}

}  // namespace

AttributeInspector::AttributeInspector(win::HWND owner)
    : DialogBase("Element Attributes", owner, nullptr, nullptr, kControlId, false) {
  // The pointer the call-backs test is set only after this call, so one arriving during creation
  // answers 0.
  setHandle(builder_library().createInspector(main_window(), ancestor_chosen, attribute_changed));
  the_inspector = this;
}

AttributeInspector::~AttributeInspector() {
  // Cleared only when it still names this object, so destroying an older inspector does not
  // disconnect a newer one.
  if (the_inspector == this) the_inspector = nullptr;
  // The panel's window belongs to the builder library: it stays.
  if (handle()) remove_modeless_dialog(handle());
  setHandle(win::HWND());
}

AttributeInspector* AttributeInspector::instance() { return the_inspector; }

void AttributeInspector::show(bool flag) {
  if (!flag) {
    if (!handle()) return;
    remove_modeless_dialog(handle());
    win::show_window(handle(), win::SW_HIDE);
    return;
  }
  if (handle()) add_modeless_dialog(handle());
  builder_library().showInspector();
  // This comes after showInspector because update returns early while the panel is not visible.
  update(1);
}

void AttributeInspector::update(int) {
  if (suspend_ > 0 || !isVisible()) return;
  DocumentWindowLink* window = active_document_window();
  fill(window ? window->nodeAtSelection() : nullptr, true);
}

void AttributeInspector::suspendUpdates() {
  if (the_inspector) ++the_inspector->suspend_;
}

void AttributeInspector::resumeUpdates(bool refresh) {
  if (!the_inspector) return;
  // Suspensions nest: after two suspends, the first resume leaves the count at 1, and its refresh
  // is still skipped by update.
  if (the_inspector->suspend_ > 0) --the_inspector->suspend_;
  if (refresh) the_inspector->update(1);
}

void AttributeInspector::fill(DocNode* node, bool listAncestors) {
  BuilderLibrary& library = builder_library();
  DocumentWindowLink* window = active_document_window();
  win::HWND focus = win::get_focus();
  library.beginFill();
  while (is_internal(window, node)) node = node->parent();
  // May be null, when there is no selection or only internal elements enclose it; changeAttribute
  // then answers 0.
  shown_ = node;
  attributeCount_ = 0;
  if (listAncestors) {
    std::vector<std::string> names;
    for (DocNode* n = node; n && names.size() < kMaxAncestors; n = n->parent())
      if (n->isElement() && !is_internal(window, n)) names.push_back(window ? window->elementDisplayName(n) : "");
    // Pointers are taken only once the list is complete, since growing it could move the strings
    // and leave earlier pointers dangling.
    std::vector<const char*> pointers;
    for (const std::string& name : names) pointers.push_back(name.c_str());
    library.setAncestors(pointers.data(), static_cast<int>(pointers.size()));
    // The base moves only together with the listed ancestors, so the levels chooseAncestor
    // receives keep matching the list on display.
    base_ = node;
  }
  // Without an element the panel still ends its fill (empty) and the focus
  // goes back, so it is never left half-filled.
  if (node && node->hasAttributeList() && window) addAttributeRows(window);
  library.endFill();
  if (focus) win::set_focus(focus);
}

void AttributeInspector::addAttributeRows(DocumentWindowLink* window) {
  const CompiledRules* compiled = window->compiledRules();
  if (!compiled) return;
  const EditableRules& rules = compiled->elementRules();
  BuilderAttributeRules attributeRules(rules);
  // The cast relies on fill having checked hasAttributeList on this node before calling here.
  auto* element = static_cast<ElementNode*>(shown_);
  int first = rules.firstAttribute(element->elementId());
  int count = rules.attributeCount(element->elementId());
  if (first < 0 || count <= 0) return;
  // Counts the declared attributes, including those the loop below gives no row, so it can exceed
  // the number of rows.
  attributeCount_ = static_cast<uint16_t>(count);
  BuilderLibrary& library = builder_library();
  // An element's attributes have consecutive indexes in the rules: first 10 and count 3 visit 10,
  // 11 and 12.
  for (int d = first; d < first + count; ++d) {
    int defaultKind = rules.attributeDefaultKind(d);
    int declared = rules.attributeDeclaredValue(d);
    const char* name = rules.attributeName(d);
    if (!name || defaultKind == default_kind::kFixed || declared == declared_value::kEntity) continue;
    const char* value = nullptr;
    element->getAttribute(name, attributeRules, &value);
    bool required = defaultKind == default_kind::kRequired;
    const char* help = rules.attributeHelp(d);
    // Attributes with a closed set of values get their row here and skip the two window queries
    // below, which concern only the remaining kinds.
    if (declared == declared_value::kNotation || declared == declared_value::kGroup) {
      std::vector<const char*> values;
      for (int i = 0; i < rules.attributeValueCount(d); ++i) values.push_back(rules.attributeValue(d, i));
      library.addFixedSetRow(name, value, required, help, values.data(), static_cast<int>(values.size()));
      continue;
    }
    if (window->isAttributeManagedElsewhere(element, name)) continue;
    if (ValueChooser chooser = window->attributeValueChooser(element, name))
      library.addChosenRow(name, value, required, help, chooser);
    else
      library.addFreeRow(name, value, required, help);
  }
}

bool AttributeInspector::inActiveTree(const DocNode* node) {
  DocumentWindowLink* window = active_document_window();
  if (!node || !window) return false;
  // The pointer is compared, never followed: a node deleted meanwhile is
  // simply not found.
  const DocNode* root = window->document() ? window->document()->root() : nullptr;
  // Without a document root, the climb from the selection ends at the topmost node, which then
  // serves as the root.
  if (!root)
    for (const DocNode* n = window->selectionNode(); n; n = n->parent()) root = n;
  for (const DocNode* n = root; n; n = n->nextInTree())
    if (n == node) return true;
  return false;
}

int AttributeInspector::chooseAncestor(int level) {
  // This check comes before any use of base_, which may point to a deleted node.
  if (!inActiveTree(base_)) return 0;
  DocumentWindowLink* window = active_document_window();
  // Levels count the elements the panel lists; past the top element the
  // climb stops there.
  DocNode* node = base_;
  // Climbing starts at the base, not at the element now shown. With a base inside an internal
  // element inside two listed ancestors, level 1 passes the internal one uncounted and reaches the
  // nearer ancestor; level 5 ends at the outer one, and level 0 shows the base again.
  DocNode* reached = base_;
  for (int n = 0; n < level && node->parent();) {
    node = node->parent();
    if (node->isElement() && !is_internal(window, node)) {
      ++n;
      reached = node;
    }
  }
  node = reached;
  while (is_internal(window, node)) node = node->parent();
  // False keeps the ancestor list and base as they are, so the user can go back down to a nearer
  // element.
  fill(node, false);
  return 1;
}

int AttributeInspector::changeAttribute(const char* name, const char* value) {
  if (!shown_ || !inActiveTree(shown_) || !shown_->hasAttributeList() || !name) return 0;
  DocumentWindowLink* window = active_document_window();
  const CompiledRules* compiled = window->compiledRules();
  if (!compiled) return 0;
  if (!value) value = "";
  auto* element = static_cast<ElementNode*>(shown_);
  BuilderAttributeRules attributeRules(compiled->elementRules());
  const char* current = nullptr;
  element->getAttribute(name, attributeRules, &current);
  // An unchanged value dispatches no command. An absent attribute with an empty value counts as
  // unchanged too, but emptying an attribute that has a value goes through.
  if (current && std::strcmp(current, value) == 0) return 0;
  if (!current && !*value) return 0;
  // The record holds the addresses of the local name and value, so it is good only until this call
  // returns.
  AttributeRecord record{element, 1, &name, &value};
  CommandRequest request(cmd::kEditAttributes, &record);
  // The resume below is reached after a failure as well, because catch_frame's handler reports and
  // clears the failure first; otherwise the panel would stay suspended.
  suspendUpdates();
  catch_frame([&] { dispatch_command(dispatcher_context(), request); },
              [] {
                if (AppFail* failure = current_failure()) failure->report(false);
                set_pending_failure(nullptr);
              });
  resumeUpdates(false);
  return 1;
}
