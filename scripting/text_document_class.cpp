#include "scripting/text_document_class.h"

#include <array>

#include "document/model/document.h"
#include "libpsi/psioop.h"
#include "scripting/kw_text_doc_view.h"
#include "scripting/script_selection.h"
#include "scripting/script_window_class.h"

namespace {

using namespace script_window_class;
using Window = WindowClass<KwTextDocView, "text-document">;

// A new window with an empty document of its own.
Cell* construct(void* instance, Cell*) {
  return Window::adopt(new KwTextDocView(new Document(), nullptr), instance);
}

Cell* m_make_untitled_name(void*, Cell*) { return text(KwTextDocView::nextScratchName().c_str()); }

// Always a new selection copying the window's.
Cell* m_get_selection(void* object, Cell*) {
  return ScriptSelection::withTwin(Window::view_of(object).selection())->getMe();
}

// What only text-document has: its own untitled names and selections.
constinit auto methods = join(Window::kHookMethods, kSharedDocumentMethods,
                              std::to_array<NativeMethodEntry>({
                                  method("make-untitled-name", 0, m_make_untitled_name),
                                  method("get-selection", 0, m_get_selection),
                              }));

constinit NativeClassTable text_document_class = Window::table(0, construct, methods);

const char* const kHeader[] = {"SLTxtDoc", "1.23", "1.3", nullptr};

}  // namespace

const ModuleDescriptor text_document_module = {kHeader, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, &text_document_class};
