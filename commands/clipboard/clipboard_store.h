// ClipboardStore: the application's clipboard document and its plain-text
// link to the system clipboard.
//
// Cut and copy trade a copy of the selection for the stored document
// (swap: the previous document goes to the caller, who keeps it for undo)
// and announce the clipboard: the system learns that this program holds
// text, which it asks for only when another program reads it (text()).
// Paste asks for the document in the rules of the page it pastes into
// (documentFor): when another program owns the system clipboard, its text
// is imported first (as markup when it parses under those rules, else as
// the text it is: its "<" and "&" are characters); then the document is
// converted to those rules.
//
// Invariants:
//  - the stored document is replaced only by a complete one: a failed
//    import, parse or conversion leaves the old document where it was;
//  - documentFor never answers a document that the system clipboard has
//    overtaken: while another program owns the clipboard, only what was
//    imported from it is answered (none when its text could not be read).
//
// The store reaches the system clipboard through SystemClipboard and
// parses through the application's ClipboardParsing, so that a tool or a
// test owns a store over an in-memory clipboard.
#pragma once

#include <cstdint>
#include <string>

class CompiledRules;
class Document;

// The system clipboard as the store sees it: plain text only.
class SystemClipboard {
 public:
  virtual ~SystemClipboard() = default;
  // Makes this program the owner of text it renders when asked; false
  // when the clipboard could not be opened.
  virtual bool announce() = 0;
  // Whether this program owns the system clipboard.
  virtual bool ownedHere() = 0;
  // The clipboard's text on the program's side (code page 1252, CR LF);
  // false when it holds none.
  virtual bool takeText(std::string& text) = 0;
};

// The application's parse operations.
class ClipboardParsing {
 public:
  virtual ~ClipboardParsing() = default;
  // Markup text into the document (which has its rules); `keepWhiteSpace`
  // is handed to the parser.  False when the parse failed; quiet: the
  // parser shows no alerts of its own (the caller reports the failure).
  virtual bool parseTextInto(Document& document, const char* text, int32_t length, bool keepWhiteSpace,
                             bool quiet) = 0;
  // The source's text parsed into the target (which has its rules).
  virtual bool reparseDocumentInto(Document& target, Document& source) = 0;
  // Foreign text turned into markup; false when there is none.
  virtual bool droppedLinkText(const char* text, std::string& markup) = 0;
};

class ClipboardStore {
 public:
  ClipboardStore(SystemClipboard& system, ClipboardParsing& parsing) : system_(system), parsing_(parsing) {}
  ~ClipboardStore();
  ClipboardStore(const ClipboardStore&) = delete;
  ClipboardStore& operator=(const ClipboardStore&) = delete;

  // The stored document (null: none).
  Document* document() const { return document_; }
  // Stores the document (owned from now on) and answers the previous one,
  // which the caller now owns.
  Document* swap(Document* document);
  bool announce() { return system_.announce(); }

  // The document for a page of these rules (null: a page without rules),
  // imported from the system clipboard first when another program owns
  // it; null when there is none or it cannot be had in those rules.
  Document* documentFor(CompiledRules* rules, bool keepWhiteSpace);
  // Makes the stored document one of these rules: kept when its rules are
  // the same (or equal by identifier), else re-parsed from its text (with
  // rules) or made a rules-less copy of its markup (without).  False, and
  // nothing changed, when there is no document or the conversion failed.
  bool convertToRules(CompiledRules* rules);
  // The whole stored document as markup with CR LF line ends ("" without
  // one), written as the page would be saved: what the system clipboard is
  // given as markup (text/html) when it asks.
  std::string text();
  // The stored document's plain text (clipboard_plain_text.h), CR LF line
  // ends: what the system clipboard is given as text (text/plain).
  std::string plainText();
  // Replaces the stored document with the system clipboard's text parsed
  // in these rules (as plain text without rules); false, and nothing
  // changed, when there is no text or it does not parse.
  bool importSystemText(CompiledRules* rules, bool keepWhiteSpace);
  // Pasted markup text into a fragment with its rules, as the application
  // parses it.
  bool parseText(Document& fragment, const char* text, bool keepWhiteSpace, bool quiet = false);
  // The stored document's markup with the program's own line ends (CR);
  // "" without a document.
  std::string markup();

 private:
  void replace(Document* document);

  SystemClipboard& system_;
  ClipboardParsing& parsing_;
  Document* document_ = nullptr;
};

// Makes the store the one the editing commands use (editing_services():
// the clipboard, its document and text, and the parse of pasted text);
// null takes it away.
void install_clipboard_store(ClipboardStore* store);
ClipboardStore* installed_clipboard_store();
