// UndoRedoProperty: random sequences of commands on random selections of
// fixture pages, with random undos and redos, against a list of snapshots
// with a cursor.  Undoing everything gives back the original tree byte for
// byte, redoing everything the final one; the counts and the change count
// follow the cursor; the tree stays sound after every step.
//
// The seed of each run is printed; QV_UNDO_SEED=N replays one.  Later
// command families add their commands to kCommands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/files/pasted_text_parsing.h"
#include "commands/elements/attribute_command.h"
#include "commands/elements/change_element_command.h"
#include "commands/clipboard/clipboard_store.h"
#include "commands/edit/clear_command.h"
#include "commands/style/context_style_command.h"
#include "commands/clipboard/copy_cut_command.h"
#include "commands/window/edit_info_command.h"
#include "commands/elements/insert_element_command.h"
#include "commands/elements/insert_or_surround_command.h"
#include "commands/edit/join_element_command.h"
#include "commands/edit/move_from_command.h"
#include "commands/clipboard/paste_command.h"
#include "commands/edit/range_delete_command.h"
#include "commands/window/read_only_command.h"
#include "commands/elements/remove_tags_command.h"
#include "commands/edit/split_element_command.h"
#include "commands/style/style_dialog_text_command.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "sgml/editable_rules.h"
#include "tests/commands/editing_fixture.h"
#include "tests/commands/html/html_window_fixture.h"
#include "tests/document/command/script_request.h"
#include "tests/support/undo_redo_property.h"
#include "proofing/install_proofing.h"
#include "features/tables/html_table_properties.h"
#include "features/tables/install_table_editor.h"
#include "views/window/table_border_hooks.h"
#include "views/html/html_view.h"

namespace {

using edittest::EditingTest;

// Exchanges the selection's element with a copy of another element type
// (B, I, EM or SPAN): a node exchange as the table property commands make.
struct ExchangeCommand : EditInfoCommand {
  ExchangeCommand(RulesCheckedView* view, DocNode* node, DocNode* copy)
      : EditInfoCommand(cmd::kSurround, view), node(node), copy(copy) {}
  // `copy` is always the node out of the tree.
  ~ExchangeCommand() override { delete copy; }
  void apply() override {
    copyNodeFlags(node, copy);
    EditInfoCommand::apply();
  }
  DocNode* node;
  DocNode* copy;
};

const char* const kElements[] = {"B", "I", "EM", "SPAN", "DIV", "P", "LI"};
// The empty string is a case of its own: a paste with nothing in it. The others mix plain text,
// markup with text beside it, and character entities.
const char* const kTexts[] = {"x", "<B>y</B> z", "two words", "", "<EM>a</EM><I>b</I>", "&amp;&lt;"};
const char* const kExchanges[] = {"B", "I", "EM", "SPAN"};
const char* const kInserts[] = {"(insert-element \"BR\")", "(insert-element \"EM\")", "(insert-comment)",
                                "(insert-entity \"eacute\")", "(insert-entity \"amp\")", "(insert-char-ref 233)",
                                "(insert-element-with-req \"UL\")", "(insert-processing-instruction)"};
const char* const kChanges[] = {"(change \"DIV\")", "(change \"SPAN\")", "(change \"B\")", "(change \"P\")",
                                "(change \"H1\")", "(change \"LI\")"};
const char* const kSplits[] = {"(split)", "(split \"P\")", "(split \"B\")"};
// Four argument shapes: a name with a value, a name alone, a list of pairs whose last value is
// empty, and a single name with an empty value.
const char* const kAttributeEdits[] = {"(edit-attributes \"ID\" \"x\")", "(edit-attributes \"CLASS\")",
                                       "(edit-attributes (\"TITLE\" \"t\" \"ID\" \"\"))",
                                       "(edit-attributes \"LANG\" \"\")"};

struct Step {
  // Gets the fixture with its selection already set, and returns what the dispatch reported. That
  // result becomes the outcome's done flag.
  const char* name;
  // Makes the request's command; null when it does not apply here.
  std::function<bool(EditingTest&, std::mt19937&)> run;
};

// The factory is in place for this one request and is cleared before returning. The callers'
// lambdas capture by reference, some of them locals of the step, so a factory left behind would
// point at dead variables and would also answer the undo and redo requests that follow.
bool script_with(EditingTest& t, const char* form, std::function<EditCommand*(CommandRequest&)> make) {
  t.view->factory = std::move(make);
  bool done = t.script(form);
  t.view->factory = nullptr;
  return done;
}

bool dispatch_with(EditingTest& t, int16_t number, const char* text,
                   std::function<EditCommand*(CommandRequest&)> make) {
  t.view->factory = std::move(make);
  CommandRequest r(number);
  // A null text leaves the request without a string argument, which differs from passing an empty
  // string: paste-string can send "", while clear sends none.
  if (text) r.setStringArg(text);
  bool done = t.request(r);
  t.view->factory = nullptr;
  return done;
}

// A request with a location as its pointer argument, as a drop or the
// typing machinery makes it.
bool dispatch_at(EditingTest& t, int16_t number, DocLocation& place,
                 std::function<EditCommand*(CommandRequest&)> make) {
  t.view->factory = std::move(make);
  // The request carries the address of the caller's location, so place has to stay alive until the
  // request returns. Both callers keep it in a local variable of the step.
  CommandRequest r(number, &place);
  bool done = t.request(r);
  t.view->factory = nullptr;
  return done;
}

// A caret at a random place of a random node with text.
DocLocation random_caret(EditingTest& t, std::mt19937& random) {
  // Takes every node with text, whatever its kind, so the caret may land in a text node as well as
  // in an element. The selection picker of the fixture below is narrower.
  std::vector<DocNode*> nodes;
  for (DocNode* n = t.doc->root(); n; n = n->nextInTree())
    if (n->hasText()) nodes.push_back(n);
  // The page must have at least one node with text, since an empty list would make this a modulo
  // by zero.
  DocNode* node = nodes[random() % nodes.size()];
  // The + 1 lets the caret stand after the last character: a length of 5 gives positions 0 to 5,
  // and a length of 0 gives just 0.
  uint32_t at = static_cast<uint32_t>(random() % (node->length() + 1));
  return DocLocation(node, at, at);
}

// The clipboard of the runs: this program always owns it; pasted text is
// parsed as the product parses it.
struct OwnClipboard : SystemClipboard {
  bool announce() override { return true; }
  bool ownedHere() override { return true; }
  // No text is ever supplied from outside, in keeping with ownedHere, so a run does not depend on
  // what the desktop's clipboard happens to hold.
  bool takeText(std::string&) override { return false; }
};

struct HtmlParsing : ClipboardParsing {
  bool parseTextInto(Document& document, const char* text, int32_t length, bool keep, bool quiet) override {
    // The caller's keep and quiet are passed through unchanged; the argument between them is fixed
    // to true for the runs.
    return parse_text_into(document, text, length, keep, true, quiet);
  }
  bool reparseDocumentInto(Document& target, Document& source) override {
    return reparse_document_into(target, source, true);
  }
  bool droppedLinkText(const char* text, std::string& markup) override {
    // The dropped text is taken as markup just as it stands, and the call reports success for any
    // input.
    markup = text;
    return true;
  }
};

// The command table: each new family of commands adds its commands here.
const Step kCommands[] = {
    {"clear",
     [](EditingTest& t, std::mt19937&) {
       // The number travels in the request and the command reads it back through commandNumber(),
       // while the factory alone decides which class is made. The other steps in this table work
       // the same way.
       return dispatch_with(t, 32, nullptr,
                            [&](CommandRequest& r) { return new ClearCommand(r.commandNumber(), t.view.get()); });
     }},
    {"remove",
     [](EditingTest& t, std::mt19937&) {
       return dispatch_with(t, 324, nullptr, [&](CommandRequest& r) {
         return new RemoveTagsCommand(r.commandNumber(), t.view.get());
       });
     }},
    {"range-delete",
     [](EditingTest& t, std::mt19937&) {
       // A copy of the selection, so the location handed to the command is not the view's own
       // while the command edits the document.
       DocLocation range(t.view->selection());
       return dispatch_at(t, 9, range, [&](CommandRequest& r) {
         return new RangeDeleteCommand(r.commandNumber(), t.view.get());
       });
     }},
    {"move-from",
     [](EditingTest& t, std::mt19937& random) {
       // The caret is drawn without regard to the selection, so it may fall inside the very range
       // being moved. That case belongs to the test.
       DocLocation place = random_caret(t, random);
       return dispatch_at(t, 282, place,
                          [&](CommandRequest& r) { return new MoveFromCommand(r.commandNumber(), t.view.get()); });
     }},
    {"read-only",
     [](EditingTest& t, std::mt19937& random) {
       int16_t number = random() % 2 ? cmd::kSetReadOnly : cmd::kSetReadWrite;
       return dispatch_with(t, number, nullptr,
                            [&](CommandRequest& r) { return new ReadOnlyCommand(r.commandNumber(), t.view.get()); });
     }},
    // Without the Edit Styles dialog these are always refused.
    {"edit-styles",
     [](EditingTest& t, std::mt19937& random) {
       // An even draw between two script forms, each with its own command class. A refused form
       // gives a done flag of false.
       if (random() % 2)
         return script_with(t, "(new-context-sensitive-style \"P\")", [&](CommandRequest& r) {
           return new ContextStyleCommand(r.commandNumber(), t.view.get());
         });
       return script_with(t, "(*int-cr9* \"x\")", [&](CommandRequest& r) {
         return new StyleDialogTextCommand(r.commandNumber(), t.view.get());
       });
     }},
    {"surround",
     [](EditingTest& t, std::mt19937& random) {
       const char* name = kElements[random() % std::size(kElements)];
       return dispatch_with(t, cmd::kSurround, name, [&](CommandRequest& r) {
         return new InsertOrSurroundCommand(r.commandNumber(), t.view.get());
       });
     }},
    {"paste-string",
     [](EditingTest& t, std::mt19937& random) {
       const char* text = kTexts[random() % std::size(kTexts)];
       return dispatch_with(t, cmd::kPasteString, text,
                            [&](CommandRequest& r) { return new PasteCommand(r.commandNumber(), t.view.get()); });
     }},
    {"insert",
     [](EditingTest& t, std::mt19937& random) {
       const char* form = kInserts[random() % std::size(kInserts)];
       return script_with(t, form, [&](CommandRequest& r) {
         return new InsertElementCommand(r.commandNumber(), t.view.get());
       });
     }},
    {"edit-attributes",
     [](EditingTest& t, std::mt19937& random) {
       const char* form = kAttributeEdits[random() % std::size(kAttributeEdits)];
       return script_with(t, form,
                          [&](CommandRequest& r) { return new AttributeCommand(r.commandNumber(), t.view.get()); });
     }},
    {"change",
     [](EditingTest& t, std::mt19937& random) {
       const char* form = kChanges[random() % std::size(kChanges)];
       return script_with(t, form, [&](CommandRequest& r) {
         return new ChangeElementCommand(r.commandNumber(), t.view.get());
       });
     }},
    {"split",
     [](EditingTest& t, std::mt19937& random) {
       const char* form = kSplits[random() % std::size(kSplits)];
       return script_with(t, form, [&](CommandRequest& r) {
         return new SplitElementCommand(r.commandNumber(), t.view.get());
       });
     }},
    {"join",
     [](EditingTest& t, std::mt19937&) {
       return script_with(t, "(join)", [&](CommandRequest& r) {
         return new JoinElementCommand(r.commandNumber(), t.view.get());
       });
     }},
    {"copy",
     [](EditingTest& t, std::mt19937&) {
       return dispatch_with(t, cmd::kCopy, nullptr,
                            [&](CommandRequest& r) { return new CopyCutCommand(r.commandNumber(), t.view.get()); });
     }},
    {"cut",
     [](EditingTest& t, std::mt19937&) {
       return dispatch_with(t, cmd::kCut, nullptr,
                            [&](CommandRequest& r) { return new CopyCutCommand(r.commandNumber(), t.view.get()); });
     }},
    {"paste",
     [](EditingTest& t, std::mt19937&) {
       return dispatch_with(t, cmd::kPaste, nullptr,
                            [&](CommandRequest& r) { return new PasteCommand(r.commandNumber(), t.view.get()); });
     }},
    {"exchange",
     [](EditingTest& t, std::mt19937& random) {
       // Guards the cast below and the exchange itself: with no node, or with one that is not an
       // element, the step reports that nothing was done and sends no request.
       DocNode* node = t.view->selection().node();
       if (!node || (node->nodeKind() != NodeKind::PlainElement && node->nodeKind() != NodeKind::Element)) return false;
       const char* name = kExchanges[random() % std::size(kExchanges)];
       int element = element_index_by_name(*t.doc->elementRules(), name);
       // The copy may end up with the type the node already has: on a B, one pick in four is B
       // again. Such an exchange is still sent.
       auto* copy = static_cast<PlainElementNode*>(node->clone());
       copy->setElementId(element);
       // The request's number just brings the factory into play, since the command is built from
       // node and copy. From then on the command owns copy, and its destructor deletes it.
       return dispatch_with(t, cmd::kSurround, nullptr,
                            [&](CommandRequest&) { return new ExchangeCommand(t.view.get(), node, copy); });
     }},
};

class UndoRedoProperty : public EditingTest {
 protected:
  // The tree, the visible declarations and the clipboard document.
  std::string snapshot() {
    std::string all = canonical();
    // The text is cut at the selection line, so a selection that differs after an undo does not
    // count as a difference; if there is no such line, find returns npos and the whole text stays.
    // The clipboard's markup is added, which makes it part of the state that undo and redo are
    // compared on, so copy and cut are checked along with the edits.
    return all.substr(0, all.find("\nselection ")) + "\nclipboard " + (store ? store->markup() : "");
  }

  // A random range in a random element (or the root) with text.
  void randomSelection(std::mt19937& random) {
    std::vector<DocNode*> nodes;
    for (DocNode* n = doc->root(); n; n = n->nextInTree())
      if (n->hasText() && (n->nodeKind() == NodeKind::PlainElement || n->nodeKind() == NodeKind::Element || n == doc->root())) nodes.push_back(n);
    // The root qualifies along with the elements, so the list is empty just when no element or
    // root has text. The pages used must not be like that, or the modulo would divide by zero.
    DocNode* node = nodes[random() % nodes.size()];
    uint32_t length = node->length();
    uint32_t a = length ? static_cast<uint32_t>(random() % (length + 1)) : 0;
    // The two ends are drawn separately and put in order when selecting. With a length of 5, a = 4
    // and b = 1 select 1 to 4. A node of length 0 gives 0 and 0 without drawing.
    uint32_t b = length ? static_cast<uint32_t>(random() % (length + 1)) : 0;
    if (random() % 4 == 0) b = a;  // carets too
    select(node, std::min(a, b), std::max(a, b));
  }

  // The installed pointer is withdrawn before the store it points to is destroyed. run does the
  // same at its end; doing it again here is harmless and covers a run that was left early.
  void TearDown() override {
    install_clipboard_store(nullptr);
    store.reset();
    EditingTest::TearDown();
  }

  void run(const std::string& fixture, unsigned seed) {
    SCOPED_TRACE(fixture + " seed " + std::to_string(seed));
    // The page is loaded afresh for each seed, so a failing seed can be replayed by itself,
    // without the runs before it.
    ASSERT_TRUE(loadFile(fixture)) << builder_test::all_alerts();
    // A new store for each run keeps what an earlier seed copied out of this run's snapshots.
    store = std::make_unique<ClipboardStore>(clipboard, parsing);
    install_clipboard_store(store.get());
    // The limit has to exceed the steps of one run. If old steps were dropped from the history,
    // undoing everything could no longer reach the first snapshot.
    view->history().setUndoLimit(1000);
    undo_property::Subject subject;
    subject.snapshot = [&] { return snapshot(); };
    subject.fault = [&] { return treeFault(); };
    subject.undoCount = [&] { return view->history().undoCount(); };
    subject.redoCount = [&] { return view->history().redoCount(); };
    subject.changeCount = [&] { return view->changeCount(); };
    subject.command = [&](std::mt19937& random) {
      // The selection comes first because the steps work on whatever is selected. All draws come
      // from the one generator, in a fixed order, so the same seed gives the same selections and
      // commands.
      randomSelection(random);
      const Step& step = kCommands[random() % std::size(kCommands)];
      // The name is what a failure can be reported under; done is the step's own word on whether
      // its request went through.
      return undo_property::Outcome{step.name, step.run(*this, random)};
    };
    subject.dispatch = [&](CommandRequest& r) { return request(r); };
    undo_property::run(subject, seed);
    install_clipboard_store(nullptr);
    store.reset();
  }

  OwnClipboard clipboard;
  HtmlParsing parsing;
  // Declared after clipboard and parsing, so it is destroyed before the two objects it was built
  // from.
  std::unique_ptr<ClipboardStore> store;
};

TEST_F(UndoRedoProperty, RandomCommandsUndoAndRedoExactly) {
  runWithSeeds("UndoRedoProperty",
               {"html401/text.html", "html401/lists.html", "html401/tables.html", "html401/entities.html",
                "html401/forms.html"},
               [&](const std::string& fixture, unsigned seed) { run(fixture, seed); });
}

// ---- the HTML window's structure and typing commands ----
// The same property on an HTML window, its requests going through the
// window's own dispatcher: the element structure commands and the
// commands typing issues.  The window has no display options here, so
// Enter never splits (*typing-split* is refused); the editcmd scripts
// split with the product's options.

struct HtmlStep {
  const char* name;
  // Null sends runStep to the character instead.
  const char* form;  // a script form, or a request by name
  // Zero for the script forms. The 'm' of move-from is a mark for runStep and is not typed: that
  // step sends a location, not a character.
  char character;    // the character argument of a typing command
};

// Each row is equally likely, so a command with several forms comes up more often: change-block
// has four of the 25 rows.
const HtmlStep kHtmlCommands[] = {
    {"change-block", "(change-block \"H2\")", 0},
    {"change-block", "(change-block \"P\")", 0},
    {"change-block", "(change-block \"PRE\")", 0},
    {"change-block", "(change-block \"OL\")", 0},
    {"qv-split", "(qv-split)", 0},
    {"insert-break", "(insert-break)", 0},
    {"insert-anchor", "(insert-anchor)", 0},
    {"insert-element", "(insert-element \"UL compact\")", 0},
    {"surround", "(surround \"B\")", 0},
    {"text", "(text \"words\")", 0},
    {"go-to-after-container", "(go-to-after-container)", 0},
    {"go-to-before-container", "(go-to-before-container)", 0},
    {"change-table-cell-type", "(change-table-cell-type)", 0},
    {"insert-caption", "(insert-caption)", 0},
    {"skip-over-blank", nullptr, ' '},
    {"*typing-split*", nullptr, '\r'},
    {"*int-cr15*", "(*int-cr15*)", 0},
    // The list commands and the move of a drag (to a random caret).
    {"list-demote", "(list-demote)", 0},
    {"list-demote", "(list-demote \"DL\")", 0},
    {"list-promote", "(list-promote)", 0},
    {"list-promote", "(list-promote \"H2\")", 0},
    {"move-from", nullptr, 'm'},
    // The find group's replacing commands (the proofing layer's).
    {"replace-all", "(replace-all \"Xy\" text \"e\" ((wrap on)))", 0},
    {"replace-all", "(replace-all \"\" regexp \"[a-z]+ \" ((wrap off)))", 0},
    {"replace-then-find", "(replace-then-find \"q\" text \"a\")", 0},
};

class HtmlUndoRedoProperty : public htmltest::HtmlWindowTest {
 protected:
  void SetUp() override {
    HtmlWindowTest::SetUp();
    // The replace commands at the end of the table belong to the proofing layer, which has to be
    // installed before they are sent.
    install_proofing();
    sendSubRequests();
    // Answers the URL dialog at once with a fixed address, so a step that asks for one neither
    // waits for a user nor varies between replays of a seed.
    html_view_hooks().runUrlDialog = [](std::string* url, std::string*) {
      *url = "next.html";
      return true;
    };
  }
  void TearDown() override {
    html_view_hooks().runUrlDialog = nullptr;
    HtmlWindowTest::TearDown();
  }

  bool runStep(const HtmlStep& step, std::mt19937& random) {
    // Tested first: the move's form is null too, so further down it would be taken for a typing
    // command and sent as a split.
    if (step.character == 'm') {
      // randomSelection works by setting the window's selection, so the range to be moved is saved
      // here, the target is read from the window, and the saved range is put back before the
      // request goes out. Without that the command would find the target selected in place of its
      // source.
      const DocLocation source(window->selection());
      randomSelection(random);
      DocLocation place(window->selection());
      // The target was drawn as a possible range; collapsing it leaves the single position that a
      // drop has.
      place.collapse(false);
      window->setSelection(source);
      CommandRequest r(cmd::kMoveFrom, &place);
      return dispatch(r);
    }
    if (step.form) {
      doctest::ScriptRequest r(step.form);
      return dispatch_command(window.get(), *r);
    }
    // Two rows reach this point: the blank becomes skip-over-blank, and the carriage return
    // becomes the typing split.
    CommandRequest r(static_cast<int16_t>(step.character == ' ' ? cmd::kSkipOverBlank : cmd::kTypingSplit));
    r.setCharArg(step.character);
    return dispatch(r);
  }

  void randomSelection(std::mt19937& random) {
    std::vector<DocNode*> nodes;
    // Unlike the fixture above, this one asks for a parent, which leaves the root out of the
    // choice.
    for (DocNode* n = doc->root(); n; n = n->nextInTree())
      if (n->hasText() && n->parent() && (n->nodeKind() == NodeKind::PlainElement || n->nodeKind() == NodeKind::Element)) nodes.push_back(n);
    DocNode* node = nodes[random() % nodes.size()];
    uint32_t length = node->length();
    uint32_t a = length ? static_cast<uint32_t>(random() % (length + 1)) : 0;
    // About two draws in three leave b equal to a, a caret. Otherwise b is drawn anew: with a
    // length of 9, a = 7 and b = 2 select 2 to 7. An empty element always gives a caret at 0.
    uint32_t b = random() % 3 == 0 && length ? static_cast<uint32_t>(random() % (length + 1)) : a;
    window->setSelection(DocLocation(node, std::min(a, b), std::max(a, b)));
  }

  void run(const std::string& fixture, unsigned seed) {
    SCOPED_TRACE(fixture + " seed " + std::to_string(seed));
    undo_property::Subject subject;
    // Opens the page and receives the subject by reference; the one callback set here is the
    // command. A page that fails to open ends this run before the harness starts.
    ASSERT_TRUE(openForUndoRedo(fixture, subject));
    subject.command = [&](std::mt19937& random) {
      randomSelection(random);
      const HtmlStep& step = kHtmlCommands[random() % std::size(kHtmlCommands)];
      return undo_property::Outcome{step.name, runStep(step, random)};
    };
    undo_property::run(subject, seed, {.stepByUndoCount = true, .oneAtATime = true});
  }
};

TEST_F(HtmlUndoRedoProperty, HtmlStructureAndTypingCommandsUndoAndRedoExactly) {
  runWithSeeds("HtmlUndoRedoProperty", {"html401/text.html", "html401/lists.html", "html401/tables.html"},
               [&](const std::string& fixture, unsigned seed) { run(fixture, seed); });
}

// ---- the HTML window's table attribute commands ----
// The same property on a page whose two tables are made graphical first:
// the Table Properties record changed field by field, the size commands
// with their records and from scripts, and insert-table.

namespace table_property {

// One change of the record: the field and the text it gets ("" empties it).
struct RecordEdit {
  // A pointer to a member of TableProperties, which lets one table of edits reach different
  // fields. step applies it with .* to the record it has read.
  TablePropertyField field;
  const char* text;
};
// Width and unit are separate fields, so a single edit can turn the unit to a percentage and leave
// the number as it was. Some fields appear with two values, so a later step can change back what
// an earlier one set.
const RecordEdit kRecordEdits[] = {
    {&TableProperties::columnBgcolor, "yellow"}, {&TableProperties::columnBgcolor, ""},
    {&TableProperties::rowElement, "TH"},        {&TableProperties::rowElement, "TD"},
    {&TableProperties::columnElement, "TH"},     {&TableProperties::cellElement, "TD"},
    {&TableProperties::cellAlign, "center"},     {&TableProperties::rowValign, "bottom"},
    {&TableProperties::cellWidth, "40"},         {&TableProperties::cellWidthUnit, "%"},
    {&TableProperties::rowHeight, "25"},         {&TableProperties::tableBorder, "3"},
    {&TableProperties::tableBgcolor, ""},        {&TableProperties::tableWidth, "90"},
    {&TableProperties::columnWidth, "60"},       {&TableProperties::cellBgcolor, "#102030"},
};

// The zeros are edge cases of their own: a height and a width of 0, and an insert-table whose
// first size is 0.
const char* const kForms[] = {
    "(set-row-height 30)", "(set-row-height 0)", "(set-table-width 240)", "(set-table-width 0)",
    "(insert-table 2 2 \"red\" \"50%\" \"1\")", "(insert-table 0 3)",
};

}  // namespace table_property

class TableUndoRedoProperty : public htmltest::HtmlWindowTest {
 protected:
  void SetUp() override {
    HtmlWindowTest::SetUp();
    install_table_commands();
  }

  // Each table of the page as a grid, through the conversion command.
  bool makeGraphical() {
    // Each word marks one of the page's two tables, and the caret before it tells the conversion
    // which table to take. A page without these words, or a refused conversion, returns false and
    // stops the run.
    for (const char* text : {"North", "alpha"}) {
      if (!caretBefore(text)) return false;
      doctest::ScriptRequest r("(convert-table-format)");
      if (!dispatch_command(window.get(), *r)) return false;
    }
    return true;
  }

  // A caret or range in a text node, inside a table four times in five.
  void randomSelection(std::mt19937& random) {
    std::vector<DocNode*> inside, all;
    for (DocNode* n = doc->root(); n; n = n->nextInTree()) {
      // Empty nodes are left out, so the draws below need no check for a length of 0. The root is
      // left out as well, because it has no parent.
      if (!n->hasText() || !n->parent() || n->length() == 0) continue;
      all.push_back(n);
      if (window->findTableBody(n)) inside.push_back(n);
    }
    // When no table holds text the choice falls back to the whole page without drawing. The one
    // time in five that uses all can still land in a table, since all contains the nodes of inside
    // too.
    const std::vector<DocNode*>& from = !inside.empty() && random() % 5 != 0 ? inside : all;
    DocNode* node = from[random() % from.size()];
    const uint32_t length = node->length();
    const uint32_t a = static_cast<uint32_t>(random() % (length + 1));
    const uint32_t b = random() % 3 == 0 ? static_cast<uint32_t>(random() % (length + 1)) : a;
    window->setSelection(DocLocation(node, std::min(a, b), std::max(a, b)));
  }

  undo_property::Outcome step(std::mt19937& random) {
    DocNode* node = window->selection().node();
    // Null when the selection lies outside a table. The column and table width cases pass it on as
    // it is, so a request without a table is among the things tried.
    DocNode* body = node ? window->findTableBody(node) : nullptr;
    switch (random() % 5) {
      case 0: {
        // The record starts from the values of the table at the selection, so the request differs
        // from the present state just in the fields edited below. Without a record nothing is sent
        // and the step counts as not done.
        std::optional<TableProperties> record = read_table_properties(*window);
        if (!record) return {"edit-table", false};
        // One or two edits. Both may hit the same field, and then the later one wins:
        // columnBgcolor set to "yellow" and then to "" ends up empty.
        for (int n = 1 + static_cast<int>(random() % 2); n > 0; --n) {
          const auto& edit = table_property::kRecordEdits[random() % std::size(table_property::kRecordEdits)];
          (*record).*edit.field = edit.text;
        }
        // The request points into the optional, which lives until the end of this case and so
        // outlasts the dispatch.
        CommandRequest r(cmd::kEditTable, &*record);
        return {"edit-table", dispatch(r)};
      }
      case 1: {
        // Column 0 to 2, a width of 40 to 139, and a last value of 30 to 109 or, half the time, 0.
        // Members in braces are evaluated from left to right, so the draws keep their order and a
        // seed replays the same change.
        ColumnWidthChange change{body, static_cast<int32_t>(random() % 3), 40 + static_cast<int32_t>(random() % 100),
                                 random() % 2 ? 30 + static_cast<int32_t>(random() % 80) : 0};
        CommandRequest r(cmd::kSetColumnWidth, &change);
        return {"set-column-width", dispatch(r)};
      }
      case 2: {
        DocNode* row = node;
        // Climbs from the selected node, itself included, to the nearest TR. Outside a row the
        // climb passes the root and row is null, which is sent all the same.
        while (row && !(row->isElement() && std::string(window->document()->elementRules()->elementName(row->elementId())) == "TR"))
          row = row->parent();
        // The height is 0, 20 or 40, so about a third of these requests carry a zero.
        RowHeightChange change{row, static_cast<int32_t>(random() % 3) * 20};
        CommandRequest r(cmd::kSetRowHeight, &change);
        return {"set-row-height", dispatch(r)};
      }
      case 3: {
        // The first number lies between 100 and 399, the second is 600 or 0.
        TableWidthChange change{body, 100 + static_cast<int32_t>(random() % 300), random() % 2 ? 600 : 0};
        CommandRequest r(cmd::kSetTableWidth, &change);
        return {"set-table-width", dispatch(r)};
      }
      default: {
        const char* form = table_property::kForms[random() % std::size(table_property::kForms)];
        doctest::ScriptRequest r(form);
        // The whole form serves as the outcome's name, so the trace of a failure tells which size
        // or table was asked for.
        return {form, dispatch_command(window.get(), *r)};
      }
    }
  }

  void run(const std::string& fixture, unsigned seed) {
    SCOPED_TRACE(fixture + " seed " + std::to_string(seed));
    undo_property::Subject subject;
    ASSERT_TRUE(openForUndoRedo(fixture, subject));
    // Has to come before the history is cleared, so that undoing everything stops at the converted
    // tables and does not take the conversions back.
    ASSERT_TRUE(makeGraphical());
    // The conversions are where the run starts from.
    window->history().clear();
    int done = 0;
    subject.command = [&](std::mt19937& random) {
      randomSelection(random);
      undo_property::Outcome outcome = step(random);
      // Adds 1 for a step that reported done and 0 for one that did not. The total guards against
      // a run in which nearly every request is refused and the property holds without having been
      // tried.
      done += outcome.done;
      return outcome;
    };
    undo_property::run(subject, seed, {.stepByUndoCount = true, .oneAtATime = true});
    // Most selections lie in a table: most commands make a step.
    EXPECT_GT(done, 5);
  }
};

TEST_F(TableUndoRedoProperty, TableAttributeCommandsUndoAndRedoExactly) {
  runWithSeeds("TableUndoRedoProperty", {"tables/graphical_tables.html"},
               [&](const std::string& fixture, unsigned seed) { run(fixture, seed); });
}

}  // namespace
