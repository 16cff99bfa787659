/*
 * Asks a script procedure for the window and falls back to a plain TextDocView, then empties,
 * names and registers either one in the same way.
 */
#include "app/macros/text_doc_view_maker.h"

#include "app/macros/script_services.h"
#include "views/docwindow/text_doc_view.h"

namespace {

TextDocumentOfValue text_document_of_value = nullptr;

}  // namespace

void set_text_document_of_value(TextDocumentOfValue lookup) { text_document_of_value = lookup; }

TextDocView* make_text_document(const char* name) {
  TextDocView* window = nullptr;
  ScriptListBuilder arguments;
  arguments.start();
  arguments.appendString(name ? name : "");
  Cell* answer = apply_named_procedure("instantiate-text-document", arguments.take());
  // The argument list must stay rooted until the call has returned.
  arguments.finish();
  if (answer && text_document_of_value) window = text_document_of_value(answer);
  if (!window) window = new TextDocView();
  window->makeEmpty();
  // An empty name counts as none.
  window->setFileAndTitle(name && *name ? name : TextDocView::nextUntitledName(), nullptr);
  window->addToApplication(nullptr);
  return window;
}
