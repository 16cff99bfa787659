// The HTML window's dispatcher as a listing: what every number with a row
// or a structure guard comes to in the states that matter (the command
// class, the dialog opened, the sub-requests issued, pass, a beep or a
// refusal), compared with tests/fixtures/commands/html_dispatch_listing.txt
// (QV_UPDATE_EXPECTED=1 writes it anew, to be read before it is
// committed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "commands/html/html_command_dispatcher.h"
#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "document/tree/doc_node.h"
#include "h/command_names.h"
#include "qv_test_paths.h"
#include "tests/commands/html/html_window_fixture.h"
#include "tests/document/command/script_request.h"
#include "tests/support/scripted_builder_library.h"

namespace {

using htmltest::HtmlWindowTest;

class HtmlDispatchListing : public HtmlWindowTest {
 protected:
  // The link rows without an argument ask the link dialogs: scripted here
  // (they answer Cancel).
  ScriptedBuilderLibrary links_;
  ScopedBuilderLibrary linkDialogs_{links_};

  std::string line(int number) {
    std::string out = std::string(command_name(number)) + " " + std::to_string(number) + ":";
    enum How { Menu, Text, Script };
    auto column = [&](const char* state, int code, bool caret, bool readOnly, How how) {
      EXPECT_TRUE(open(htmltest::kPage));
      DocNode* p = nodeAt("/0/1/0");
      if (readOnly) p->setFlags(static_cast<uint16_t>(p->flags() | node_flag::kReadOnly));
      if (code == 3)
        window->setSelectionAt(nodeAt("/0"), 1, 2);
      else
        window->setSelectionAt(p, 4, caret ? 4 : 7);
      std::string result;
      if (how == Script) {
        doctest::ScriptRequest r("(" + std::string(command_name(number)) + ")");
        r->setCommandNumber(static_cast<int16_t>(number));
        result = outcome(*r);
      } else {
        InputEvent event(event_kind::kMenu);
        CommandRequest r(static_cast<int16_t>(number), &event);
        if (how == Text) r.setStringArg("B");
        result = outcome(r);
      }
      out += std::string(" ") + state + "=" + result + ";";
    };
    column("caret", 0, true, false, Menu);
    column("range", 0, false, false, Menu);
    column("args", 0, false, false, Text);
    column("script", 0, false, false, Script);
    column("body", 3, false, false, Menu);
    column("read-only", 0, true, true, Menu);
    return out;
  }
};

TEST_F(HtmlDispatchListing, ListingOfEveryRowMatchesTheExpectedOne) {
  std::set<int> numbers;
  for (const HtmlDispatchRow& row : html_dispatch_rows()) numbers.insert(row.number);
  for (const HtmlDispatchGuard& guard : html_dispatch_guards()) numbers.insert(guard.number);
  // The prologue's numbers, and a few that pass untouched.
  for (int n : {14, 81, 82, 96, 389, 193, 200, 211, 220, 241, 245, 248, 57, 343, 344, 434, 0, 47})
    numbers.insert(n);
  std::string listing =
      "# command number: outcome per state (menu request at a caret in a paragraph; over a range\n"
      "# there; with the string argument \"B\"; from a script; with BODY selected; at a caret in\n"
      "# read-only content)\n";
  for (int n : numbers) listing += line(n) + "\n";
  std::string path = std::string(QV_SOURCE_DIR) + "/tests/fixtures/commands/html_dispatch_listing.txt";
  if (std::getenv("QV_UPDATE_EXPECTED")) std::ofstream(path, std::ios::binary) << listing;
  std::ifstream in(path, std::ios::binary);
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(listing, expected.str());
}

TEST_F(HtmlDispatchListing, EveryRowHasItsOwnNumber) {
  std::set<int> seen;
  for (const HtmlDispatchRow& row : html_dispatch_rows()) {
    EXPECT_TRUE(seen.insert(row.number).second) << row.number;
    EXPECT_EQ(html_dispatch_row(row.number), &row);
  }
}

}  // namespace
