/*
 * Runs editing commands inside the test process on a page parsed into a document, and turns what
 * happened into strings and lists that a test can compare. SetUp resets the dispatcher and
 * installs the recording hooks; a page must then be loaded before anything that uses `view` or
 * `doc`. Script forms and plain requests both end in dispatch_command on that one view. Prompts
 * and dialogs are collected in the fixture, failures and rules switches in the view's log, and the
 * dump functions read the resulting tree, entities and selection.
 */
#include "tests/commands/editing_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <random>

#include "document/command/command_dispatch.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/command/edit_command.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/tree/node_tree_stream.h"
#include "document/tree/tree_check.h"
#include "libnvlocal/file_stream.h"
#include "tests/document/command/script_request.h"

namespace edittest {

namespace {

// The prompt and dialog callbacks receive no fixture argument, so they find the running test here.
// It is null outside SetUp and TearDown, which is why both callbacks check it.
EditingTest* current = nullptr;

int record_question(const char* const* lines, const char* first, const char*) {
  std::string all;
  for (int i = 0; lines && lines[i]; ++i) all += lines[i];
  // Answer 0 is logged with the first button's label and any other value as "Cancel". With no
  // running test the answer is 1.
  int answer = current ? current->questionAnswer : 1;
  if (current) current->questions.push_back(all + " -> " + (answer == 0 ? first : "Cancel"));
  return answer;
}

std::string hex(const std::string& bytes) {
  std::string out;
  char b[4];
  // The unsigned type matters: a negative char such as 0xe9 would be widened to ffffffe9 and cut
  // by the small buffer to "fff".
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

// The child-index path from the root ("/1/0"); "-" for no node.
std::string path_of(const DocNode* node) {
  if (!node) return "-";
  std::string path;
  for (; node->parent(); node = node->parent()) {
    int n = 0;
    for (const DocNode* c = node->parent()->firstChild(); c && c != node; c = c->next()) ++n;
    path = "/" + std::to_string(n) + path;
  }
  return path.empty() ? "/" : path;
}

// Flattens the character data in document order. `text` and `where` grow together, so where[k]
// holds the node and offset that text[k] came from. In a text node a zero byte holds the place of
// a child, whose own text is collected at that point; the zero byte itself is never added.
void collect_text(DocNode* node, std::string& text, std::vector<std::pair<DocNode*, uint32_t>>& where) {
  if (node->hasText()) {
    const char* t = static_cast<TextNode*>(node)->text().data();
    DocNode* child = node->firstChild();
    for (uint32_t i = 0; i < node->length(); ++i) {
      if (t[i] != '\0') {
        text += t[i];
        where.emplace_back(node, i);
        continue;
      }
      if (child && child->index() == i) {
        collect_text(child, text, where);
        child = child->next();
      }
    }
    return;
  }
  for (DocNode* c = node->firstChild(); c; c = c->next()) collect_text(c, text, where);
}

}  // namespace

EditCommand* TestView::commandForRequest(CommandRequest& request) {
  if (request.commandNumber() == -2) {
    ++typed;
    return handled_command();
  }
  // A factory that returns null lets the request fall through to the view's normal commands, so a
  // test can replace just the ones it cares about.
  if (factory)
    if (EditCommand* command = factory(request)) return command;
  return RulesCheckedView::commandForRequest(request);
}

void TestView::reportFailure(CommandRequest&, AppFail* failure) {
  std::string symbol = failure->kind() == AppFail::ScriptError ? " " + doctest::error_report_symbol() : "";
  log.push_back("failure " + std::to_string(failure->kind()) + symbol);
}

void TestView::toggleRulesChecking() {
  // The base class switches first, so the log records the mode after the change.
  RulesCheckedView::toggleRulesChecking();
  log.push_back(std::string("rules ") + (document()->checkingMode() ? "on" : "off"));
}

void EditingTest::SetUp() {
  BuilderTest::SetUp();
  current = this;
  doctest::start_interpreter();
  reset_command_dispatch();
  // The whole set of hooks is replaced, so none set by an earlier test stays in force.
  command_shell_hooks() = CommandShellHooks();
  command_shell_hooks().openRegistryDialog = [](int n) {
    if (current) current->dialogs.push_back(n);
  };
  app_services().ask_want_to_cancel = record_question;
}

void EditingTest::TearDown() {
  // The view goes first, while the hooks, `current` and the base fixture are still in place for
  // its destruction.
  view.reset();
  command_shell_hooks() = CommandShellHooks();
  current = nullptr;
  BuilderTest::TearDown();
}

Document* EditingTest::importPage(const std::string& page, bool& imported) {
  auto* document = new Document();
  bool ok = false;
  {
    DocumentTarget target(*document);
    HtmlLoader loader(&batch_loader_application());
    ok = builder_test::parse_stream(loader, target, page);
  }
  doc = document;
  // `doc` is set even when the parse fails; success needs both a finished parse and a document
  // that has rules.
  imported = ok && doc->rules();
  return document;
}

bool EditingTest::load(const std::string& page) {
  bool imported = false;
  Document* document = importPage(page, imported);
  view = std::make_unique<TestView>();
  view->setDocument(document);
  doc->setCheckingMode(1);
  return imported;
}

std::string EditingTest::fixtureText(const std::string& fixture) {
  return builder_test::read_file(std::string(QV_SOURCE_DIR) + "/tests/fixtures/" + fixture);
}

bool EditingTest::loadFile(const std::string& fixture) {
  std::string text = fixtureText(fixture);
  // A missing or empty fixture answers false before load runs, leaving `view` and `doc` as they
  // were.
  return !text.empty() && load(text);
}

void EditingTest::runWithSeeds(const char* property, std::initializer_list<const char*> fixtures,
                               const std::function<void(const std::string&, unsigned)>& run) {
  std::vector<unsigned> seeds;
  // Fixed seeds keep the suite's verdict the same on every run;
  // QV_UNDO_SEED=random adds a fresh one for exploring.
  const char* replay = std::getenv("QV_UNDO_SEED");
  // With QV_UNDO_SEED=7 only seed 7 runs. Text that is not a number, other than "random", becomes
  // seed 0.
  if (replay && std::string(replay) != "random")
    seeds.push_back(static_cast<unsigned>(std::strtoul(replay, nullptr, 10)));
  else
    seeds = {1, 2, 3};
  if (replay && std::string(replay) == "random") seeds.push_back(std::random_device()());
  for (unsigned seed : seeds) {
    std::printf("%s seed %u (QV_UNDO_SEED=%u replays it)\n", property, seed, seed);
    for (const char* fixture : fixtures) {
      run(fixture, seed);
      // A fatal assertion returns only from the function it stands in, so the loops have to check
      // for it themselves.
      if (HasFatalFailure()) return;
    }
  }
}

// For "/1/0" the walk takes the root's second child, then that node's first child. The empty path
// is the root, and an index past the last child gives null. Each step must be a number, since
// std::stoi throws otherwise.
DocNode* EditingTest::nodeAt(const std::string& path) {
  DocNode* node = doc->root();
  size_t at = 0;
  while (node && at < path.size()) {
    if (path[at] == '/') ++at;
    size_t end = path.find('/', at);
    int n = std::stoi(path.substr(at, end == std::string::npos ? std::string::npos : end - at));
    DocNode* child = node->firstChild();
    while (child && n-- > 0) child = child->next();
    node = child;
    at = end == std::string::npos ? path.size() : end;
  }
  return node;
}

bool EditingTest::find(const std::string& text, bool caret) {
  std::string all;
  std::vector<std::pair<DocNode*, uint32_t>> where;
  collect_text(doc->root(), all, where);
  size_t at = all.find(text);
  // Empty text is refused here because the index of its last character, computed below, would be
  // meaningless.
  if (at == std::string::npos || text.empty()) return false;
  auto [node, offset] = where[at];
  auto [lastNode, lastOffset] = where[at + text.size() - 1];
  // A caret needs only the first character's place, so it is accepted even when the text runs on
  // into another node.
  if (caret) {
    select(node, offset, offset);
    return true;
  }
  if (lastNode != node) return false;  // across nodes: not one range
  // The end is exclusive: "two" in "one two three" gives 4 to 7. It comes from the last
  // character's recorded offset, not from the text's length, because places held by children may
  // lie between the characters.
  select(node, offset, lastOffset + 1);
  return true;
}

void EditingTest::select(DocNode* node, uint32_t start, uint32_t end) {
  DocLocation place(node, start, end);
  place.setActiveEnd(1);
  view->setSelection(place);
}

bool EditingTest::script(const std::string& form) {
  doctest::ScriptRequest r(form);
  return dispatch_command(view.get(), *r);
}

bool EditingTest::request(CommandRequest& r) { return dispatch_command(view.get(), r); }

std::string EditingTest::markup(bool bodyOnly) {
  DocumentTarget target(*doc);
  std::string all = builder_test::dump(target);
  if (!bodyOnly) return all;
  // The search leaves out the closing bracket so that a BODY tag with attributes is found too;
  // without a body the whole markup is returned.
  size_t open = all.find("<BODY");
  if (open == std::string::npos) return all;
  open = all.find('>', open) + 1;
  size_t close = all.rfind("</BODY>");
  return all.substr(open, close - open);
}

std::string EditingTest::treeBytes() {
  FileStream out(std::tmpfile(), "tree", ObjectStream::CreateUpdateBinary);
  // A failure while writing is cleared and turned into the text "unwritable", so the caller still
  // gets a string to compare.
  bool ok = catch_frame([&] { write_subtree(doc->root(), out, nullptr); }, [] { set_pending_failure(nullptr); });
  if (!ok) return "unwritable";
  std::FILE* f = out.file();
  // The bytes are read back through the same FILE, and C requires a flush or a seek between
  // writing and reading.
  std::fflush(f);
  std::fseek(f, 0, SEEK_END);
  std::string bytes(static_cast<size_t>(std::ftell(f)), '\0');
  std::fseek(f, 0, SEEK_SET);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  return bytes;
}

std::string EditingTest::treeFault() { return check_tree(doc->root()); }

std::string EditingTest::canonical() {
  std::string out = hex(treeBytes()) + "\n";
  EntityTable& entities = doc->entities();
  // Hidden and anonymous (stash) entries are left out: undo hides
  // declarations instead of removing them.
  for (uint16_t id = entities.first(); id != EntityTable::kNone; id = entities.next(id)) {
    const char* name = entities.nameAt(id);
    if (!entities.isLive(id) || !name || !*name) continue;
    const char* text = entities.text(id);
    out += std::string("entity ") + name + " " + std::to_string(entities.kind(id)) + " " + (text ? text : "") + "\n";
  }
  NameDictionary& parameters = doc->parameterEntities();
  for (uint16_t id = parameters.first(); id != 0xFFFF; id = parameters.next(id)) {
    const char* name = parameters.nameAt(id);
    if (!parameters.isLive(id) || !name || !*name) continue;
    const char* text = parameters.text(id);
    out += std::string("parameter ") + name + " " + (text ? text : "") + "\n";
  }
  const DocLocation& s = view->selection();
  // The selected node is written as a path, not an address, so that dumps of separately built
  // trees can be equal.
  out += "selection " + path_of(s.node()) + " " + std::to_string(s.start()) + " " + std::to_string(s.end()) +
         " " + std::to_string(s.activeEnd()) + "\n";
  out += "rules " + std::to_string(doc->checkingMode()) + "\n";
  // These counts are part of the dump, so two states with the same tree still differ when their
  // undo or redo counts do.
  out += "changes " + std::to_string(view->changeCount()) + " undo " + std::to_string(view->history().undoCount()) +
         " redo " + std::to_string(view->history().redoCount()) + "\n";
  return out;
}

}  // namespace edittest
