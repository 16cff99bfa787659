/*
 * Parses clipboard text, or another document's text, into a document with a builder made afresh
 * for the call, and turns a raised failure into a plain false.
 */
#include "app/files/pasted_text_parsing.h"

#include <memory>

#include "document/model/document.h"
#include "document/build/document_builder.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "libnvlocal/catch_frame.h"

namespace {

std::unique_ptr<DocumentBuilder> make_builder(bool html, bool keepWhiteSpace, bool quiet = false) {
  std::unique_ptr<DocumentBuilder> builder;
  if (html) {
    auto loader = std::make_unique<HtmlLoader>();
    loader->setFragment(true);
    builder = std::move(loader);
  } else {
    builder = std::make_unique<DocumentBuilder>();
  }
  builder->setKeepWhiteSpace(keepWhiteSpace);
  builder->setQuiet(quiet);
  return builder;
}

}  // namespace

bool parse_text_into(Document& document, const char* text, int32_t length, bool keepWhiteSpace, bool html,
                     bool quiet) {
  if (!text) return false;
  // Stays false when a failure leaves the frame before the parse has returned; the handler then
  // drops that failure so the caller finds nothing pending.
  bool ok = false;
  catch_frame(
      [&] {
        DocumentTarget target(document);
        ok = make_builder(html, keepWhiteSpace, quiet)->parseText(target, text, length);
      },
      [] { set_pending_failure(nullptr); });
  return ok;
}

bool reparse_document_into(Document& target, Document& source, bool html) {
  bool ok = false;
  catch_frame(
      [&] {
        DocumentTarget to(target);
        DocumentTarget from(source);
        // White space is not kept on this path, and the builder is not quiet, so its own alerts
        // can appear.
        ok = make_builder(html, false)->reparseDocument(to, from);
      },
      [] { set_pending_failure(nullptr); });
  return ok;
}
