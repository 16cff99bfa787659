/*
 * Puts the dialogs under test on a scripted window and document. SetUp aims the shell link's hooks
 * at file-level pointers, through which lambdas that capture nothing reach the running test's
 * window, logs and warning answer. A test then calls load, which must come before element or
 * select because both walk the loaded tree, and selectAt writes the selection that the fake window
 * reports.
 */
#include "tests/gui/element_dialogs_fixture.h"

#include <cstring>

#include "document/command/attribute_record.h"
#include "document/tree/doc_root_node.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/rules/rules_check_state.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/test_support.h"
#include "sgml/compiled_rules.h"
#include "tests/gui/gui_fixture.h"

namespace elementtest {

namespace {

FakeWindow* active = nullptr;
ElementDialogTest* running = nullptr;
std::vector<int>* help_log = nullptr;
std::vector<std::string>* warning_log = nullptr;
bool* warning_answer = nullptr;

// Hands the value back unchanged, so an attribute can have a chooser that does not alter it.
const char* choose_nothing(const char* value, win::HWND) { return value; }

}  // namespace

void FakeWindow::excludeFromInsertLists(int, RulesCheckState& skip) const {
  const CompiledRules* r = compiledRules();
  for (const std::string& name : excluded) skip.append(r->elementRules().elementIndexByName(name.c_str()), false, false);
}

ValueChooser FakeWindow::attributeValueChooser(const ElementNode*, const char* attribute) const {
  return chosen.count(attribute) ? choose_nothing : nullptr;
}

EditCommand* Recorder::commandForRequest(CommandRequest& request) {
  Offer offer;
  offer.number = request.commandNumber();
  offer.text = request.stringArg() ? request.stringArg() : "";
  // A non-null pointer argument is taken for an attribute record with no further type check, so
  // requests carrying another kind of pointer must not reach this recorder.
  if (request.argType() == arg_kind::kPointer && request.argPointer()) {
    auto* record = static_cast<const AttributeRecord*>(request.argPointer());
    offer.element = record->element;
    offer.count = record->count;
    offer.name = record->names[0];
    offer.value = record->values[0];
  }
  // Stored before the base call, which can raise, so the offer stays on record after a failure.
  offers.push_back(offer);
  return guitest::RecordingDispatcher::commandForRequest(request);
}

void ElementDialogTest::SetUp() {
  // Other toolkit tests start and drop their own configuration: start the
  // product's afresh for each test.
  reset_configuration();
  setenv("NVDIR", builder_test::bin_dir().c_str(), 1);
  std::string program = builder_test::bin_dir() + "/qvapp4";
  char* argv[] = {program.data(), nullptr};
  int argc = 1;
  // A failed assertion returns from SetUp here, leaving the hooks below unset.
  ASSERT_EQ(init_configuration("qvapp4", argc, argv), 0);
  setrc("extid_map", (builder_test::bin_dir() + "/extid.map").c_str());
  setrc("rules_path", builder_test::bin_dir().c_str());
  BuilderTest::SetUp();
  running = this;
  active = &window;
  help_log = &helpContexts;
  warning_log = &warnings;
  warning_answer = &warningAnswer;
  frame = guitest::make_frame(20, 20, 500, 400);
  shell_link().mainWindow = [] { return running->frame; };
  shell_link().activeDocumentWindow = []() -> DocumentWindowLink* { return active; };
  shell_link().showHelpContext = [](int context) { help_log->push_back(context); };
  shell_link().warnInaccessibleElement = [](DialogBase*, const char* element) {
    warning_log->push_back(element);
    // Read at call time, so a test may change its answer after SetUp.
    return *warning_answer;
  };
  setrc("include_required_elements", "yes");
  setrc("accessibility_prompting", "0");
}

void ElementDialogTest::TearDown() {
  // Queued messages run while the hooks still have a test and window to reach; clearing the
  // pointers first would leave a late handler with null.
  win::test::reset();
  win::test::pump();
  active = nullptr;
  running = nullptr;
  doc.reset();
  BuilderTest::TearDown();
  reset_configuration();
}

bool ElementDialogTest::load(const std::string& page) {
  doc = std::make_unique<Document>();
  bool ok = false;
  {
    DocumentTarget target(*doc);
    HtmlLoader loader(&batch_loader_application());
    ok = builder_test::parse_stream(loader, target, page);
  }
  doc->setCheckingMode(1);
  window.doc = doc.get();
  selectAt(doc->root(), 0, 0);
  // A page that parses but ends up without rules counts as a failure too.
  return ok && doc->rules();
}

DocNode* ElementDialogTest::element(const char* name, int n) {
  const CompiledRules* rules = window.compiledRules();
  int id = rules->elementRules().elementIndexByName(name);
  // The count drops only on a name match: with n at 1, the first match leaves 0 and the second is
  // returned.
  for (DocNode* node = doc->root(); node; node = node->nextInTree())
    if (node->isElement() && node->elementId() == id && n-- == 0) return node;
  return nullptr;
}

bool ElementDialogTest::select(const std::string& text, bool caret) {
  for (DocNode* node = doc->root(); node; node = node->nextInTree()) {
    if (!node->hasText()) continue;
    std::string content(static_cast<TextNode*>(node)->text().data(), node->length());
    size_t at = content.find(text);
    if (at == std::string::npos) continue;
    auto start = static_cast<uint32_t>(at);
    // For "fox" in "The fox" the offset is 4, giving 4 to 7, or 4 to 4 for a caret. Text split
    // across two nodes is not found.
    selectAt(node, start, caret ? start : start + static_cast<uint32_t>(text.size()));
    return true;
  }
  return false;
}

void ElementDialogTest::selectAt(DocNode* node, uint32_t start, uint32_t end) {
  window.node = node;
  window.start = start;
  window.end = end;
}

}  // namespace elementtest
