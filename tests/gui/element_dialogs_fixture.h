// Shared by the element and attribute dialog tests: a stand-in for the
// active document window over a page imported with the product's HTML
// rules (or a tree over small test rules), the settings started from the
// build's bin folder, and a dispatcher that records every command offered
// with its string argument or its attribute record.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/document/build/document_builder_fixture_test.h"
#include "document/model/document.h"
#include "gui/toolkit/document_window_link.h"
#include "tests/gui/recording_dispatcher.h"

namespace elementtest {

class FakeWindow : public DocumentWindowLink {
 public:
  Document* doc = nullptr;
  const CompiledRules* rules = nullptr;  // none: the document's
  DocNode* node = nullptr;
  uint32_t start = 0;
  uint32_t end = 0;
  std::set<std::string> internal;       // element names the window keeps for itself
  std::set<std::string> excluded;       // left out of every list
  std::set<std::string> managed;        // attribute names edited elsewhere
  std::set<std::string> chosen;         // attribute names with a value chooser

  Document* document() const override { return doc; }
  const CompiledRules* compiledRules() const override {
    return rules ? rules : DocumentWindowLink::compiledRules();
  }
  DocNode* selectionNode() const override { return node; }
  uint32_t selectionStart() const override { return start; }
  uint32_t selectionEnd() const override { return end; }
  bool isInternalElement(const DocNode* n) const override { return internal.count(elementDisplayName(n)) > 0; }
  void excludeFromInsertLists(int listKind, RulesCheckState& skip) const override;
  bool isAttributeManagedElsewhere(const ElementNode*, const char* attribute) const override {
    return managed.count(attribute) > 0;
  }
  ValueChooser attributeValueChooser(const ElementNode*, const char* attribute) const override;
};

// What an offered request carried.
struct Offer {
  int16_t number = 0;
  std::string text;                // a string argument
  const ElementNode* element = nullptr;  // an attribute record
  int32_t count = 0;
  std::string name;
  std::string value;
};

class Recorder : public guitest::RecordingDispatcher {
 public:
  EditCommand* commandForRequest(CommandRequest& request) override;
  std::vector<Offer> offers;
};

class ElementDialogTest : public builder_test::BuilderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Imports the page with the HTML rules, rules checking on; the window
  // shows it with the selection at the document's root.
  bool load(const std::string& page);
  // The n-th (from 0) element of that name in document order.
  DocNode* element(const char* name, int n = 0);
  // Selects the first occurrence of the text (a caret before it when
  // `caret`).
  bool select(const std::string& text, bool caret);
  void selectAt(DocNode* node, uint32_t start, uint32_t end);

  Recorder recorder;
  FakeWindow window;
  std::unique_ptr<Document> doc;
  win::HWND frame;
  std::vector<int> helpContexts;
  std::vector<std::string> warnings;
  bool warningAnswer = true;
};

}  // namespace elementtest
