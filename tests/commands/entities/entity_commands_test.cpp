// The checks of the entity and parameter-entity commands: what each
// refusal shows (alert lines, joined by "|"), which question it asks, and
// the name-length limits at their edges.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program/program_installer.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "commands/entities/entity_name_check.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/command/command_dispatch.h"
#include "document/model/document.h"
#include "sgml/entity_table.h"
#include "sgml/name_dictionary.h"
#include "tests/commands/editing_fixture.h"
#include "tests/document/command/script_request.h"
#include "views/docwindow/doc_view.h"

namespace {

using edittest::EditingTest;

// Entity commands run as script forms against a DocView whose page has three prepared entities:
// own is declared but not referenced, used is referenced in the text, and nbsp is taken from the
// rules' sets in SetUp. run() clears the recorded alerts and questions before it dispatches, so
// shown() and asked() describe the latest run only. The cases of the table share one document, so
// a command that ran changes what later rows find. The last test calls the message wrapping
// directly, without a window.
const char* const kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" [\n"
    "<!ENTITY own \"mine\">\n"
    "<!ENTITY used \"in use\">\n"
    "]>\n"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>one &used; two</P></BODY></HTML>";

class EntityCommandsTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // The window made here is given no factory of its own, so its commands come from the installed
    // dispatchers.
    install_command_dispatchers();
    auto* page = new Document();
    {
      DocumentTarget target(*page);
      HtmlLoader loader(&batch_loader_application());
      ASSERT_TRUE(builder_test::parse_stream(loader, target, kPage));
    }
    window = std::make_unique<DocView>();
    window->setDocument(page);
    document = page;
    ASSERT_NE(page->rules(), nullptr);
    page->setCheckingMode(1);
    // An entity taken over from the rules' entity sets, not referenced.
    EntityTable& table = page->entities();
    // The steps build on each other: the lookup yields a reference, declare yields the index for
    // the name, and defineFromRef joins the two. The assertion after them confirms that the table
    // counts nbsp as coming from the rules, which the "global entity" question depends on.
    DeclRef ref = table.findInRulesSets("nbsp");
    ASSERT_TRUE(EntityTable::refIsSet(ref));
    uint16_t nbsp = table.declare("nbsp");
    table.defineFromRef(nbsp, ref);
    ASSERT_TRUE(table.isFromRulesSets(nbsp));
  }
  void TearDown() override {
    // The window goes first, while what the base fixture set up is still in place.
    window.reset();
    EditingTest::TearDown();
  }

  // Runs the form; answers whether a command ran.
  bool run(const std::string& form) {
    builder_test::alerts().clear();
    questions.clear();
    doctest::ScriptRequest request(form);
    return dispatch_command(window.get(), *request);
  }
  std::string shown() {
    std::string all;
    // Separate alerts are joined by a line break, while the lines within one alert are joined by
    // "|". One alert of two lines therefore cannot pass for two alerts.
    for (const std::string& a : builder_test::alerts()) all += (all.empty() ? "" : "\n") + a;
    return all;
  }
  // Gives the first question together with the button that was chosen, as in "nbsp is a global
  // entity. -> Cancel", or empty text if none was asked.
  std::string asked() { return questions.empty() ? "" : questions.front(); }

  std::unique_ptr<DocView> window;
  Document* document = nullptr;
};

TEST_F(EntityCommandsTest, ChecksShowTheirLinesAndQuestions) {
  struct Case {
    const char* form;
    int answer;  // 0: the first button, 1: Cancel
    // False covers both a refusal with an alert and a question answered with Cancel. The empty
    // name in the first row is refused without either.
    bool ran;
    const char* alert;
    const char* question;
  } cases[] = {
      {"(delete-text-entity \"\")", 1, false, "", ""},
      {"(change-text-entity \"nothing\" plit \"x\" \"\")", 1, false,
       "Cannot change the entity.|Entity nothing does not exist.", ""},
      {"(delete-text-entity \"nothing\")", 1, false, "Cannot delete this entity.|Entity nothing does not exist.", ""},
      {"(delete-text-entity \"used\")", 1, false,
       "Entity used could not be deleted|because the document contains references to it.", ""},
      {"(delete-text-entity \"nbsp\")", 1, false, "", "nbsp is a global entity. -> Cancel"},
      {"(new-text-entity \"own\" plit \"x\" \"\")", 1, false,
       "Entity own already exists.|Cannot make a new entity using an existing name.", ""},
      {"(new-text-entity \"2bad\" plit \"x\" \"\")", 1, false,
       "Name must start with an alphabetic character followed by|alphabetic characters, digits, \"-\", or \".\"", ""},
      {"(new-text-entity \"empty\" plit \"\" \"\")", 1, false, "", "There is no content for this entity. -> Cancel"},
      {"(new-file-entity \"file\" xplit \"\" \"\" \"\")", 1, false, "",
       "There is no file name for this file entity. -> Cancel"},
      {"(new-text-entity \"nbsp\" plit \"x\" \"\")", 1, false, "",
       "Entity nbsp is already defined in the rules file. -> Cancel"},
      {"(new-text-entity \"nbsp\" plit \"x\" \"\")", 0, true, "",
       "Entity nbsp is already defined in the rules file. -> Replace the definition"},
      {"(new-text-entity \"empty\" plit \"\" \"\")", 0, true, "",
       "There is no content for this entity. -> Define with empty content"},
      {"(delete-text-entity \"own\")", 1, true, "", ""},
      {"(change-parameter-entity \"nothing\" (ignore) \"\")", 1, false, "Parameter entity nothing does not exist.", ""},
  };
  // The order of the rows matters: own must still exist when the new-text-entity row finds its
  // name taken, and it is deleted only near the end. The names nbsp and empty are each tried with
  // Cancel before the answer that lets the command run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // The answer has to be set before the run, because the question is asked while the command is
    // being dispatched.
    questionAnswer = c.answer;
    EXPECT_EQ(run(c.form), c.ran);
    EXPECT_EQ(shown(), c.alert);
    EXPECT_EQ(asked(), c.question);
  }
}

// A general entity name may have NAMELEN characters; a parameter entity
// name one fewer.
TEST_F(EntityCommandsTest, NameLengthLimitsAtTheirEdges) {
  // The limit is read from the document, so the test follows whatever value applies to it.
  const int namelen = entity_name_length_limit(*document);
  // The parameter entity name below is one character shorter than the limit, so the limit has to
  // leave room for a real name.
  ASSERT_GT(namelen, 2);
  const std::string longest(static_cast<size_t>(namelen), 'e');
  EXPECT_TRUE(run("(new-text-entity \"" + longest + "\" plit \"x\" \"\")")) << shown();
  EXPECT_FALSE(run("(new-text-entity \"" + longest + "e\" plit \"x\" \"\")"));
  EXPECT_EQ(shown(), "The length of an entity name|must not exceed NAMELEN (" + std::to_string(namelen) +
                         ") characters.");
  const std::string parameter(static_cast<size_t>(namelen - 1), 'p');
  EXPECT_TRUE(run("(new-parameter-entity \"" + parameter + "\" (ignore) \"\")")) << shown();
  // With a limit of 8, a parameter entity name of 7 letters passes and one of 8 is refused,
  // although a general entity may have all 8.
  EXPECT_FALSE(run("(new-parameter-entity \"" + parameter + "p\" (ignore) \"\")"));
  EXPECT_EQ(shown(), "The length of a parameter entity name|must not exceed NAMELEN-1 (" +
                         std::to_string(namelen - 1) + ") characters.");
}

TEST(EntityNameWrap, SixtyColumnsAtMostFourLines) {
  const std::string words(300, 'w');
  std::vector<std::string> lines = wrap_message("a " + words, 60, 4);
  // The break falls at the space after "a", and the long word is then cut every 60 characters. It
  // would need five lines, but only three are left, so 180 of its 300 letters are kept.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "a");
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 60u);
  EXPECT_EQ(wrap_message("short text", 60, 4), std::vector<std::string>{"short text"});
}

}  // namespace
