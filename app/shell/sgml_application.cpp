/*
 * Joins the clipboard store to the application and to the document parser. When the store needs
 * text parsed, it calls the ApplicationParsing adapter, which calls back into the application's
 * virtual operations, so a derived class changes how clipboard text is read without touching the
 * store. The constructor installs the store program-wide and the destructor withdraws it.
 */
#include "app/shell/sgml_application.h"

#include <algorithm>

#include "app/shell/clipboard_link.h"
#include "app/files/pasted_text_parsing.h"
#include "commands/clipboard/clipboard_store.h"
#include "document/model/document.h"
#include "platform/qt/clipboard.h"

namespace {

// The store parses through the application's (virtual) operations.
class ApplicationParsing : public ClipboardParsing {
 public:
  explicit ApplicationParsing(SgmlApplication& application) : application_(application) {}
  bool parseTextInto(Document& document, const char* text, int32_t length, bool keepWhiteSpace,
                     bool quiet) override {
    return application_.parseTextInto(&document, text, length, keepWhiteSpace, quiet);
  }
  bool reparseDocumentInto(Document& target, Document& source) override {
    return application_.reparseDocumentInto(&target, &source);
  }
  // An empty conversion result still counts as markup and answers true; only a missing value
  // answers false, and then markup is left as it was.
  bool droppedLinkText(const char* text, std::string& markup) override {
    std::optional<std::string> converted = application_.droppedLinkText(text);
    if (!converted) return false;
    markup = std::move(*converted);
    return true;
  }

 private:
  SgmlApplication& application_;
};

}  // namespace

// The store is built from the other two members, so the class must declare it after them: members
// are initialized in declaration order, whatever the order here. Destruction runs in reverse, so
// the store goes before the objects it was given.
SgmlApplication::SgmlApplication(int argc, char** argv)
    : GeneralApplication(argc, argv),
      systemClipboard_(std::make_unique<PlatformClipboard>()),
      parsing_(std::make_unique<ApplicationParsing>(*this)),
      clipboard_(std::make_unique<ClipboardStore>(*systemClipboard_, *parsing_)) {
  install_clipboard_store(clipboard_.get());
}

// Shut-down step D3: the clipboard document goes with the layer.
SgmlApplication::~SgmlApplication() {
  // Another store may have been installed meanwhile, and that one stays. The member itself is
  // destroyed only after this body, so the pointer compared here is still valid.
  if (installed_clipboard_store() == clipboard_.get()) install_clipboard_store(nullptr);
}

Document* SgmlApplication::clipboardDocument(CompiledRules* rules, bool keepWhiteSpace) {
  return clipboard_->documentFor(rules, keepWhiteSpace);
}

Document* SgmlApplication::swapClipboardDocument(Document* document) { return clipboard_->swap(document); }

bool SgmlApplication::convertClipboardToRules(CompiledRules* rules) { return clipboard_->convertToRules(rules); }

bool SgmlApplication::reparseDocumentInto(Document* target, Document* source) {
  return target && source && reparse_document_into(*target, *source, false);
}

bool SgmlApplication::parseTextInto(Document* document, const char* text, int32_t length, bool keepWhiteSpace,
                                    bool quiet) {
  return document && parse_text_into(*document, text, length, keepWhiteSpace, false, quiet);
}

// A null link becomes an empty string, not a missing value, so this version never reports that
// there is nothing to insert.
std::optional<std::string> SgmlApplication::droppedLinkText(const char* link) { return std::string(link ? link : ""); }

void SgmlApplication::clipboardOperation() {
  // Both formats at once: the system asks once for what it was promised.
  render_clipboard_format(win::CF_MARKUP, clipboard_->text());
  render_clipboard_text(clipboard_->plainText());
}

void SgmlApplication::rulesLoaded(CompiledRules*) {}
// True means only that the record was not a duplicate; a full table also gives true.
bool SgmlApplication::addDoctypeRecord(const DoctypeRecord& record) { return add_table_definition(record); }
