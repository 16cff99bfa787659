/*
 * Lets lower layers reach the running application without holding a pointer to it: the forwarding
 * functions ask the_application() on each call and do nothing, or answer zero or null, when there
 * is none. The file choosers check batch mode first, because they would wait for a user. The
 * remaining functions work on open documents: they insert and remove text containers, refresh pane
 * titles and find windows by path or file identity.
 */
#include "app/shell/shell_services.h"

#include <string>

#include "app/shell/alerts.h"
#include "app/commands/application_menus.h"
#include "app/shell/doc_view_shell.h"
#include "app/shell/document_windows.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/files/interpret_command.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/model/document.h"
#include "document/editing/document_object.h"
#include "document/tree/element_node.h"
#include "document/tree/text_node.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "gui/dialogs/rules_folder_choosers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_manager.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"

// The user is asked for a rules file or an entity's file; in batch mode
// nobody is there to answer, so nothing is chosen.
bool choose_rules_file_service(const char* pattern, const char* folder, const char* docTypeName,
                               const char* publicId, const char* systemId, std::string& chosen) {
  if (batch_mode()) return false;
  return choose_rules_file_for_search(pattern, folder, docTypeName, publicId, systemId, chosen);
}

const char* choose_entity_file_service(const char* entityName) {
  if (batch_mode()) return nullptr;
  return run_entity_file_chooser(entityName);
}

void import_progress_service(const char* text) {
  if (GeneralApplication* application = the_application()) application->reportImportProgress(text);
}

// A null application means the current one. A pointer that is given must have been a
// GeneralApplication pointer when it became void*, since the static_cast can neither check nor
// adjust it. With no application at all the context is not registered.
void register_context_service(void* application, DocumentObject* context) {
  GeneralApplication* target = application ? static_cast<GeneralApplication*>(application) : the_application();
  if (target) target->addDocument(context);
}

CommandContext* application_context_service() { return the_application(); }

void raise_application_script_depth() {
  if (GeneralApplication* application = the_application()) application->raiseScriptRequestDepth();
}

void lower_application_script_depth() {
  if (GeneralApplication* application = the_application()) application->lowerScriptRequestDepth();
}

int32_t application_script_depth() {
  GeneralApplication* application = the_application();
  return application ? application->scriptRequestDepth() : 0;
}

void show_status_text_service(const char* text) {
  if (GeneralApplication* application = the_application()) application->showStatusText(text);
}

namespace {

// The element a document's rules hold text in: "P" when they define it
// (-1: none, the text goes into a plain text node).
int text_container_element(Document& document) {
  // Missing rules and rules without "P" give the same -1, so callers need only one test.
  EditableRules* rules = document.elementRules();
  return rules ? rules->elementIndexByName("P") : -1;
}

}  // namespace

DocNode* insert_new_text_node(Document& document, DocLocation& location) {
  int element = text_container_element(document);
  EditableRules* rules = document.elementRules();
  DocNode* node = nullptr;
  // Null rules always give a negative element, so the later branches use rules only when it
  // exists. An element with attribute definitions gets an ElementNode; with a first attribute of
  // -1 or a count of 0 it gets the PlainElementNode.
  if (element < 0)
    node = new TextNode();
  else if (rules->firstAttribute(element) != -1 && rules->attributeCount(element) > 0)
    node = new ElementNode(element);
  else
    node = new PlainElementNode(element);
  AppFail* failed = nullptr;
  // The failure is held back here so that the node can be dealt with before the failure is raised
  // again; otherwise control would leave with the node owned by nobody.
  catch_frame([&] { document.insertNodeAt(location, node); }, [&] { failed = detach_pending_failure(); });
  if (failed) {
    // Not in the tree: nothing else owns it.
    if (!node->parent()) delete node;
    raise_failure(failed);
    return nullptr;
  }
  return node;
}

// Takes out the node itself with all it holds, not just its content. A null node or one without a
// parent is ignored, so a node that never reached the tree is left to its owner.
void insert_location_content(DocNode* node, Document& document) {
  if (!node || !node->parent()) return;
  // The end is exclusive, so the range covers this one child: a node at index 4 gives 4 to 5.
  DocLocation at(node->parent(), node->index(), node->index() + 1);
  document.deleteAt(at);
}

void update_context_pane_titles() {
  GeneralApplication* application = the_application();
  if (!application) return;
  DocumentList& list = application->documents();
  for (uint16_t i = 0; i < list.count(); ++i) {
    auto* window = dynamic_cast<DocView*>(list.at(i));
    // The list can hold objects that are not a DocView; those are passed over, as are windows
    // without a title, whose panes keep their present text.
    if (!window || !window->title()) continue;
    // Built once for each window, so all its panes show the same text.
    std::string text = make_window_title(window->title());
    for (ViewWindow* view : window->views()) view->setText(text.c_str());
  }
}

DocumentObject* find_document_by_path(const char* path) {
  GeneralApplication* application = the_application();
  return application && path ? application->findDocumentByPath(path) : nullptr;
}

DocumentObject* find_document_by_file(const FileIdentity& identity) {
  GeneralApplication* application = the_application();
  return application ? application->findDocumentByFile(identity) : nullptr;
}
