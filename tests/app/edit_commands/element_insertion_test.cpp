// Elements named to an HTML window (a typed character that needs a block,
// the toolbar's and scripts' insert-element, insert-element-with-req and
// surround requests) go in at once: no question about attributes, no
// Element Attributes dialog.
#include "edit_fixture.h"

#include <cstring>
#include <vector>

#include "commands/html/html_insert_element_command.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/input_event.h"
#include "h/command_numbers.h"
#include "h/input_event_kinds.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "views/docwindow/doc_view.h"

namespace edit_test {
namespace {

// The dialogs the program is asked to open while the test runs; the
// program's own opener still runs.
class ElementInsertionTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    opened().clear();
    previous_ = command_shell_hooks().openRegistryDialog;
    previousStatic() = previous_;
    command_shell_hooks().openRegistryDialog = [](int number) {
      opened().push_back(number);
      if (previousStatic()) previousStatic()(number);
    };
  }
  void TearDown() override {
    command_shell_hooks().openRegistryDialog = previous_;
    EditTest::TearDown();
  }

  static std::vector<int>& opened() {
    static std::vector<int> numbers;
    return numbers;
  }
  static void (*&previousStatic())(int) {
    static void (*opener)(int) = nullptr;
    return opener;
  }

  // The request as a toolbar button or another part of the program sends
  // it to the window.
  Step request(int16_t number, const char* argument) {
    return [this, number, argument] {
      CommandRequest r(number);
      r.setStringArg(argument);
      dispatch_command(window(), r);
    };
  }

  // The same from a script: the argument in the script's argument list.
  Step scriptRequest(int16_t number, const char* argument) {
    return [this, number, argument] {
      Cell* arguments = cons(make_string_n(argument, static_cast<intptr_t>(std::strlen(argument))), Pnil);
      ArgCursor cursor("insert-element", arguments);
      CommandRequest r(number, &cursor);
      dispatch_command(window(), r);
    };
  }

  void (*previous_)(int) = nullptr;
};

const char* const kPage = "<H1>Head</H1><P>First text.</P><UL><LI>One</LI><LI>Two</LI></UL>";

// Typing over the whole content, or into the emptied BODY, starts a
// paragraph that keeps taking what is typed; one undo gives the page back.
TEST_F(ElementInsertionTest, TypingIntoAnEmptiedBodyStartsAParagraphWithoutADialog) {
  struct Way {
    const char* name;
    const char* keys;
  };
  for (const Way& way : {Way{"over the selection", "{CtrlA}n"}, Way{"after Delete", "{CtrlA}{Delete}n"}}) {
    SCOPED_TRACE(way.name);
    ASSERT_NE(open(kPage), nullptr) << alerts();
    opened().clear();
    play({click("One"), keys(way.keys)});
    EXPECT_EQ(body(), "<P>n</P>");
    EXPECT_EQ(opened(), std::vector<int>{});
    EXPECT_EQ(alerts(), "");
    play({keys("k")});
    EXPECT_EQ(body(), "<P>nk</P>");
    std::string problems;
    saved(&problems);
    EXPECT_EQ(problems, "");
    close();
  }
}

// Named requests: at a caret the element is inserted (surround becomes
// insert-element-with-req, which adds the required content), over a range
// it surrounds; BDO requires its DIR attribute, which would otherwise
// bring the question or the dialog.  A blank after the name gives the
// element COMPACT or a CLASS.
TEST_F(ElementInsertionTest, NamedElementsGoInWithoutQuestionOrDialog) {
  struct Case {
    const char* name;
    const char* body;
    const char* select;  // a drag over this text; null: a click after "First "
    int16_t number;
    bool scripted;
    const char* argument;
    const char* expected;
    const char* markup;  // in the saved page; null: not saved (BDO still lacks its DIR)
  };
  const Case cases[] = {
      {"insert at a caret", "<P>First text.</P>", nullptr, cmd::kInsertElement, false, "BDO", "<P>First <BDO></BDO>text.</P>",
       nullptr},
      {"with required at a caret", "<P>First text.</P>", nullptr, cmd::kInsertElementWithReq, false, "BDO",
       "<P>First <BDO></BDO>text.</P>", nullptr},
      {"surround over a range", "<P>First text.</P>", "text", cmd::kInsertElement, false, "BDO",
       "<P>First <BDO>text</BDO>.</P>", nullptr},
      {"surround at a caret adds the required", "<P>First text.</P><P>Second</P>", "", cmd::kSurround, false, "UL COMPACT",
       "", "COMPACT"},
      {"a class", "<P>First text.</P>", nullptr, cmd::kInsertElement, false, "SPAN  intro", "<P>First <SPAN></SPAN>text.</P>",
       "CLASS=\"intro\""},
      {"a class from a script", "<P>First text.</P>", nullptr, cmd::kInsertElement, true, "SPAN intro",
       "<P>First <SPAN></SPAN>text.</P>", "CLASS=\"intro\""},
      {"a script surrounds a range", "<P>First text.</P>", "text", cmd::kInsertElement, true, "BDO",
       "<P>First <BDO>text</BDO>.</P>", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(open(c.body), nullptr) << alerts();
    if (c.select && *c.select)
      play({drag(c.select, 0, c.select, static_cast<int>(std::string(c.select).size()))});
    else if (c.select)
      play({click("Second"), keys("{CtrlA}{Delete}")});
    else
      play({click("First", 6)});
    opened().clear();
    const std::string alertsBefore = alerts();
    play({c.scripted ? scriptRequest(c.number, c.argument) : request(c.number, c.argument)});
    if (*c.expected) {
      EXPECT_EQ(body(), c.expected);
    } else {
      EXPECT_EQ(body().rfind("<UL><LI>", 0), 0u) << body();
    }
    EXPECT_EQ(opened(), std::vector<int>{});
    EXPECT_EQ(alerts(), alertsBefore);
    if (c.markup) {
      std::string page = saved();
      EXPECT_NE(page.find(c.markup), std::string::npos) << page;
    }
    close();
  }
}

// The macro form writes the whole argument text, so a replay gives the
// element the same COMPACT or CLASS.
TEST_F(ElementInsertionTest, TheMacroFormKeepsTheWholeArgument) {
  ASSERT_NE(open("<P>First text.</P>"), nullptr) << alerts();
  play({click("First", 6)});
  HtmlInsertElementCommand command(cmd::kInsertElement, window());
  CommandRequest r(cmd::kInsertElement);
  r.setStringArg("SPAN intro");
  command.readArguments(r);
  EXPECT_EQ(command.makeMacroString(), "(insert-element \"SPAN intro\")");
  EXPECT_EQ(command.elementName(), "SPAN intro");
}

// A form control pressed on a page without a form brings the FORM it
// needs, and that FORM has its required ACTION: the page saves valid,
// without the question about invalid markup.
TEST_F(ElementInsertionTest, AControlOutsideAFormBringsAValidForm) {
  struct Case {
    const char* name;
    int16_t number;
    const char* control;
  };
  const Case cases[] = {
      {"text box", cmd::kInsertTextInput, "<INPUT TYPE=\"TEXT\" NAME=\"Text1\">"},
      {"check box", cmd::kInsertCheckboxInput, "<INPUT TYPE=\"CHECKBOX\" NAME=\"CheckBox1\">"},
      {"drop-down menu", cmd::kInsertDropDownMenu, "<SELECT NAME=\"Select1\" SIZE=\"1\">"},
      {"form", cmd::kInsertForm, "<P></P></FORM>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(open("<P>First text.</P>"), nullptr) << alerts();
    play({click("First", 6), [&] {
            InputEvent event(event_kind::kToolbar);
            CommandRequest press(c.number, &event);
            dispatch_command(CommandContext::chainHead(), press);
          }});
    std::string problems;
    const std::string page = saved(&problems);
    EXPECT_NE(page.find("<FORM ACTION=\"\">"), std::string::npos) << page;
    EXPECT_NE(page.find(c.control), std::string::npos) << page;
    EXPECT_EQ(problems, "") << page;
    EXPECT_EQ(alerts(), "");
    close();
  }
}

}  // namespace
}  // namespace edit_test
