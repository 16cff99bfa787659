#include "commands/clipboard/clipboard_store.h"

#include <cstring>
#include <memory>
#include <vector>

#include "commands/clipboard/clipboard_plain_text.h"
#include "commands/core/editing_services.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer.h"
#include "document/writer/doc_writer_html.h"
#include "document/writer/character_data.h"
#include "document/model/document.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "sgml/compiled_rules.h"

namespace {

constexpr int kCrLf = 3;
constexpr int kCrOnly = 2;
constexpr uint32_t kTextBlock = 256;
constexpr uint32_t kCopyBlock = 128;

bool same_rules(const CompiledRules* a, const CompiledRules* b) {
  if (a == b) return true;
  return a && b && a->identifier().equals(b->identifier());
}

// The whole document as markup with the line ends of `mode`; the editor's
// own table elements are left out, as the HTML save leaves them out.
template <class Writer = DocWriter>
std::string written(Document& document, int mode, uint32_t block) {
  MemoryStream out(block);
  Writer writer(WriterDocument::of(document));
  writer.setLineEnds(mode);
  // A fragment: no document type declaration before it.
  writer.setPrologFlags(0);
  std::vector<int> skip = preformatted_element_ids(document.elementRules());
  writer.setSkipList(skip.data());
  writer.writeTo(out);
  return std::string(out.data(), out.length());
}

// The text without its line feeds (carriage returns stay: a line end is
// one CR inside the program).
std::string without_line_feeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\n') out += c;
  return out;
}

}  // namespace

ClipboardStore::~ClipboardStore() { delete document_; }

Document* ClipboardStore::swap(Document* document) {
  Document* previous = document_;
  document_ = document;
  return previous;
}

void ClipboardStore::replace(Document* document) { delete swap(document); }

Document* ClipboardStore::documentFor(CompiledRules* rules, bool keepWhiteSpace) {
  // Text another program put there since our last cut or copy wins; when
  // it cannot be read, our older document is stale and is not pasted.
  if (!system_.ownedHere() && !importSystemText(rules, keepWhiteSpace)) return nullptr;
  return convertToRules(rules) ? document_ : nullptr;
}

bool ClipboardStore::importSystemText(CompiledRules* rules, bool keepWhiteSpace) {
  std::string taken;
  if (!system_.takeText(taken)) return false;
  const std::string text = without_line_feeds(taken);
  Document* made = nullptr;
  bool parsed = false;
  catch_frame(
      [&] {
        if (!rules) {
          made = new Document();
          DocLocation start(made->root(), 0, 0);
          made->insertTextAt(start, text.c_str());
          parsed = true;
          return;
        }
        made = Document::withRules(rules);
        std::string markup;
        if (!parsing_.droppedLinkText(text.c_str(), markup)) return;
        parsed = parsing_.parseTextInto(*made, markup.c_str(), static_cast<int32_t>(markup.size()), keepWhiteSpace,
                                        true);
        if (parsed) return;
        // Not markup under these rules: the text itself, each "<" and "&"
        // a character of it.
        delete made;
        made = Document::withRules(rules);
        const std::string escaped = text_as_character_data(text);
        parsed = parsing_.parseTextInto(*made, escaped.c_str(), static_cast<int32_t>(escaped.size()),
                                        keepWhiteSpace, true);
      },
      [] { set_pending_failure(nullptr); });
  if (!parsed) {
    delete made;
    return false;
  }
  replace(made);
  return true;
}

bool ClipboardStore::convertToRules(CompiledRules* rules) {
  if (!document_) return false;
  if (same_rules(document_->rules(), rules)) return true;
  Document* made = nullptr;
  bool converted = false;
  catch_frame(
      [&] {
        if (rules) {
          made = Document::withRules(rules);
          converted = parsing_.reparseDocumentInto(*made, *document_);
          return;
        }
        std::string markup = written(*document_, kCrOnly, kCopyBlock);
        made = new Document();
        DocLocation start(made->root(), 0, 0);
        made->insertTextAt(start, markup.c_str());
        converted = true;
      },
      [] { set_pending_failure(nullptr); });
  if (!converted) {
    delete made;
    return false;
  }
  replace(made);
  return true;
}

std::string ClipboardStore::text() {
  if (!document_) return {};
  std::string out;
  // Written as the page is saved: without the graphical tables' own cell
  // positions (COLSTART, ROWSTART), which are no markup of anyone else's.
  catch_frame([&] { out = written<HtmlOutputWriter>(*document_, kCrLf, kTextBlock); },
              [] { set_pending_failure(nullptr); });
  return out;
}

std::string ClipboardStore::plainText() {
  if (!document_) return {};
  std::string out;
  catch_frame([&] { out = document_plain_text(*document_); }, [] { set_pending_failure(nullptr); });
  return out;
}

std::string ClipboardStore::markup() {
  if (!document_) return {};
  std::string out;
  catch_frame([&] { out = written(*document_, kCrOnly, kTextBlock); }, [] { set_pending_failure(nullptr); });
  return out;
}

bool ClipboardStore::parseText(Document& fragment, const char* text, bool keepWhiteSpace, bool quiet) {
  if (!text) return false;
  return parsing_.parseTextInto(fragment, text, static_cast<int32_t>(std::strlen(text)), keepWhiteSpace, quiet);
}

// ---- the store of the editing commands ----

namespace {

ClipboardStore*& installed() {
  static ClipboardStore* store = nullptr;
  return store;
}

Document* clipboard_document(Document* forDocument, bool keepWhiteSpace) {
  ClipboardStore* store = installed();
  if (!store) return nullptr;
  return store->documentFor(forDocument ? forDocument->rules() : nullptr, keepWhiteSpace);
}

// Markup for a page with rules; for a plain text page the text of the
// rules-less copy (its root's characters).
bool clipboard_text(Document* forDocument, std::string& out) {
  Document* document = clipboard_document(forDocument, false);
  if (!document) return false;
  if (document->rules()) {
    out = installed()->markup();
    return true;
  }
  const CountedString& text = document->root()->text();
  out.clear();
  for (uint32_t i = 0; i < text.length(); ++i)
    if (text.data()[i] != '\0') out += text.data()[i];
  return true;
}

bool parse_into(Document* fragment, const char* text, bool keepWhiteSpace, bool quiet) {
  ClipboardStore* store = installed();
  return store && fragment && store->parseText(*fragment, text, keepWhiteSpace, quiet);
}

}  // namespace

void install_clipboard_store(ClipboardStore* store) {
  installed() = store;
  EditingServices& services = editing_services();
  services.clipboard = store;
  services.clipboardDocument = store ? clipboard_document : nullptr;
  services.clipboardText = store ? clipboard_text : nullptr;
  services.parseInto = store ? parse_into : nullptr;
}

ClipboardStore* installed_clipboard_store() { return installed(); }
