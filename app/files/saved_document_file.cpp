#include "app/files/saved_document_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "document/tree/counted_string.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"
#include "sgml/compiled_rules.h"
#include "styles/display_options.h"
#include "styles/display_options_header.h"
#include "views/docwindow/doc_view.h"

namespace {

// The versioned header: the filled tag, the release, "//4//", the machine
// name and its NUL.
uint32_t header_size() {
  char version[16];
  std::snprintf(version, sizeof version, "//%d//", kSavedDocumentVersion);
  return static_cast<uint32_t>(std::strlen("<!NV >") + std::strlen(kSavedDocumentType) +
                               std::strlen(kSavedDocumentRelease) + std::strlen(version) +
                               std::strlen(kSavedDocumentMachine) + 1);
}

// The rules identifier of the window's document (an empty one without).
RulesIdentifier rules_identifier_of(DocView& window) {
  Document* document = window.document();
  CompiledRules* rules = document ? document->rules() : nullptr;
  return rules ? rules->identifier() : RulesIdentifier();
}

// The header record of the window's display options; a window without
// options stores the blank header.
DisplayOptionsHeader options_header_of(DocView& window) {
  DisplayOptions* options = window.displayOptions();
  return options ? options->header() : DisplayOptionsHeader();
}

// Display options changed since their file was written are saved first,
// so that the header stored with the document names what is on disk.  A
// failure is the user's to know about, not a reason to lose the document.
void save_modified_options(DocView& window) {
  DisplayOptions* options = window.displayOptions();
  if (!options || options->modificationCount() <= 0) return;
  catch_frame([&] { options->saveBinaryFile(); },
              [] {
                if (AppFail* failure = current_failure()) failure->report(false);
                set_pending_failure(nullptr);
              });
}

void raise_if_short(ObjectStream& stream, uint64_t bytes) {
  int64_t left = stream.remaining();
  if (left >= 0 && static_cast<uint64_t>(left) < bytes) raise_damaged_data(stream);
}

}  // namespace

void write_document_file(ObjectStream& stream, DocView& window) {
  window.commitHistory();
  if (!window.hasRules()) {
    write_plain_text(stream, window);
    return;
  }
  save_modified_options(window);
  if (failure_pending()) return;
  stream.writeHeader(kSavedDocumentType, kSavedDocumentRelease, kSavedDocumentVersion, kSavedDocumentMachine);
  RulesIdentifier rules = rules_identifier_of(window);
  rules.write(stream);
  DisplayOptionsHeader header = options_header_of(window);
  stream.putObject(header);
  window.document()->write(stream);
  if (failure_pending()) return;
  window.write(stream);
}

uint32_t saved_document_size(ObjectStream& stream, DocView& window) {
  if (!window.hasRules()) return plain_text_size(window) + kSavedDocumentSlack;
  RulesIdentifier rules = rules_identifier_of(window);
  DisplayOptionsHeader header = options_header_of(window);
  return header_size() + rules.streamSize(stream) + stream.sizeOfObject(header) +
         window.document()->streamSize(stream) + window.streamSize(stream) + kSavedDocumentSlack;
}

void read_saved_document_prefix(ObjectStream& stream, RulesIdentifier& rules, DisplayOptionsHeader& header) {
  raise_if_short(stream, 4);
  if (failure_pending()) return;
  uint32_t length = 0;
  stream.get(&length);
  raise_if_short(stream, length);
  if (failure_pending()) return;
  stream.seekRelative(-4);
  rules.read(stream);
  if (failure_pending()) return;
  raise_if_short(stream, DisplayOptionsHeader::kStoredSize);
  if (failure_pending()) return;
  stream.getObject(header);
}

void check_saved_document_end(ObjectStream& stream) {
  int64_t left = stream.remaining();
  if (left > 0) raise_damaged_data(stream);
}

void write_plain_text(ObjectStream& stream, DocView& window) {
  DocRootNode* root = window.documentRoot();
  if (!root) return;
  const CountedString& text = root->text();
  if (text.length()) stream.putArray(text.data(), text.length());
}

void read_plain_text(ObjectStream& stream, DocView& window) {
  DocRootNode* root = window.documentRoot();
  if (!root) {
    raise_damaged_data(stream);
    return;
  }
  // The bytes on disk bound the characters read: a text stream gives at
  // most as many (line ends only shrink), and what it does not give reads
  // as NUL, dropped below.
  int64_t left = stream.remaining();
  std::string bytes;
  if (left > 0) {
    bytes.assign(static_cast<size_t>(left), '\0');
    stream.getArray(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (failure_pending()) return;
  }
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  // A NUL inside the text would stand for a child node that is not there:
  // such bytes are not text and are left out.
  std::erase(bytes, '\0');
  CountedString text(bytes.data(), static_cast<uint32_t>(bytes.size()));
  root->setText(text);
}

uint32_t plain_text_size(DocView& window) {
  DocRootNode* root = window.documentRoot();
  return root ? root->length() : 0;
}
