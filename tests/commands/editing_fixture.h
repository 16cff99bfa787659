// Shared by the command tests: a page imported with the product's HTML
// rules into a rules-checked view, requests made as a script or a program
// makes them, a canonical dump of the document, and recorded prompts and
// shell services.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "document/command/command_request.h"
#include "document/editing/rules_checked_view.h"
#include "tests/document/build/document_builder_fixture_test.h"

class EditCommand;

namespace edittest {

// A view whose dispatcher answers through a factory (null: the document's
// own requests) and which logs what the commands ask of the window.
class TestView : public RulesCheckedView {
 public:
  std::function<EditCommand*(CommandRequest&)> factory;
  std::vector<std::string> log;
  int typed = 0;  // typing requests that reached the view

  EditCommand* commandForRequest(CommandRequest& request) override;
  void reportFailure(CommandRequest& request, AppFail* failure) override;
  void toggleRulesChecking() override;
};

class EditingTest : public builder_test::BuilderTest {
 public:
  void SetUp() override;
  void TearDown() override;

  // Imports the page (HTML loader, rules from the DOCTYPE or the default)
  // with rules checking on; false when the import failed.
  bool load(const std::string& page);
  bool loadFile(const std::string& fixture);
  // The page imported as load imports it, not yet in a window (`doc`
  // names it); `imported` tells whether the parse succeeded with rules.
  Document* importPage(const std::string& page, bool& imported);
  // The text of a file of tests/fixtures.
  static std::string fixtureText(const std::string& fixture);
  // Runs a property on every fixture with each seed: the one QV_UNDO_SEED
  // names, else 1, 2 and 3 (and a random one with QV_UNDO_SEED=random);
  // each seed is printed with
  // how to replay it, and the first fatal failure ends the runs.
  void runWithSeeds(const char* property, std::initializer_list<const char*> fixtures,
                    const std::function<void(const std::string&, unsigned)>& run);
  // The node at a child-index path from the root ("/1/0").
  DocNode* nodeAt(const std::string& path);
  // Selects the first occurrence of the text in the document's character
  // data (a caret before it when `caret`).
  bool find(const std::string& text, bool caret = false);
  void select(DocNode* node, uint32_t start, uint32_t end);
  // Dispatches a script form "(name arg ...)" or a plain request to the
  // view; answers dispatch_command's answer.
  bool script(const std::string& form);
  bool request(CommandRequest& request);
  bool send(int16_t number) {
    CommandRequest r(number);
    return request(r);
  }
  // The document as markup (the body's content when `bodyOnly`).
  std::string markup(bool bodyOnly = true);
  // The canonical dump: the node stream of the tree in hex, the visible
  // entities, the selection, the rules-checking mode and the counts.
  std::string canonical();
  std::string treeBytes();
  std::string treeFault();

  std::unique_ptr<TestView> view;
  Document* doc = nullptr;
  std::vector<std::string> questions;
  std::vector<int> dialogs;
  int questionAnswer = 1;  // "Cancel" unless a test says otherwise
};

}  // namespace edittest
