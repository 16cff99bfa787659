// The URL dialog's call-back against a scripted dialog: checking a URL,
// asking before a stored text is emptied, and turning a chosen file into
// a URL relative to the active document.
#include "app/links/url_dialog_data.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/settings/app_settings.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/nvlocal_services.h"
#include "tests/support/scripted_builder_library.h"

namespace {

// What the program tried to show during a test, and the scripted reply to its next questions.
struct Asked {
  std::vector<std::string> errors;
  std::vector<std::string> questions;
  int answer = 0;  // 0 "Remove", 1 "Don't Remove"
};

Asked& asked() {
  static Asked a;
  return a;
}

// Replaces the alert, the question and the builder library, so that the dialog runs without a
// person. The stored URL and target are static, hence the clear in TearDown.
class UrlDialogDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = nvlocal_services().app;
    savedDialog = url_dialog_services();
    asked() = Asked();
    // Only the first line of an alert is kept; the tests compare nothing else of it.
    nvlocal_services().app.show_error_alert = [](const char* const* lines) { asked().errors.emplace_back(lines[0]); };
    nvlocal_services().app.ask_want_to_cancel = [](const char* const* lines, const char* first, const char* second) {
      // The button labels are noted with the question, so their order is checked too: 0 is the
      // first button, 1 the second.
      asked().questions.push_back(std::string(lines[0]) + " [" + first + "/" + second + "]");
      return asked().answer;
    };
  }
  void TearDown() override {
    nvlocal_services().app = saved;
    url_dialog_services() = savedDialog;
    UrlDialogData::clear();
    reset_app_settings();
  }

  AppServices saved;
  UrlDialogServices savedDialog;
  ScriptedBuilderLibrary library;
  // Declared after the library it refers to, so it is constructed later and destroyed earlier.
  ScopedBuilderLibrary scoped{library};
};

TEST_F(UrlDialogDataTest, TheUrlIsCheckedBeforeItIsAccepted) {
  // Each step is a call-back kind and its text: 0 offers a URL, 1 a target. The broken escape is
  // answered with 1, which refuses it, and the script then offers a URL that passes.
  library.urlSteps = {{0, "a%zz"}, {0, "http://h/a b.htm"}, {1, "_top"}};
  ASSERT_TRUE(UrlDialogData::run("old.htm", nullptr, false));
  EXPECT_EQ(library.urlCalls[0].answers, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(asked().errors, std::vector<std::string>{"This URL is not valid"});
  // The accepted URL is stored as typed, with its blank not escaped.
  EXPECT_EQ(UrlDialogData::url(), "http://h/a b.htm");
  EXPECT_EQ(UrlDialogData::target(), "_top");
  // The dialog opens with the URL that was handed to run.
  EXPECT_EQ(library.urlCalls[0].url, "old.htm");
}

TEST_F(UrlDialogDataTest, EmptyingAStoredTextAsks) {
  // A question comes only when there is a stored text to lose. "Don't Remove" answers 1 and keeps
  // it; "Remove" answers 0 and leaves no value. With nothing or an empty text stored, the answer
  // is 0 at once. The other text is not touched.
  struct Case {
    const char* url;
    const char* target;
    int kind;
    int answer;            // to the question
    int expected;          // the call-back's answer
    bool asks;
    std::optional<std::string> storedUrl, storedTarget;
  } cases[] = {
      {"a.htm", "_top", 0, 1, 1, true, "a.htm", "_top"},
      {"a.htm", "_top", 0, 0, 0, true, std::nullopt, "_top"},
      {nullptr, "_top", 0, 0, 0, false, std::nullopt, "_top"},
      {"", nullptr, 0, 1, 0, false, std::nullopt, std::nullopt},
      {"a.htm", "_top", 1, 1, 1, true, "a.htm", "_top"},
      {"a.htm", "_top", 1, 0, 0, true, "a.htm", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.url ? c.url : "(none)") << " kind " << c.kind << " answer " << c.answer);
    asked() = Asked();
    asked().answer = c.answer;
    // Sets the stored pair afresh, since the call-back of the previous row may have removed one.
    UrlDialogData::store(c.url, c.target, false);
    EXPECT_EQ(url_dialog_callback(c.kind, "", {}), c.expected);
    ASSERT_EQ(asked().questions.size(), c.asks ? 1u : 0u);
    if (c.asks) {
      EXPECT_EQ(asked().questions[0], c.kind == 0
                                          ? "Do you wish to remove the current URL from the element? [Remove/Don't Remove]"
                                          : "Do you wish t remove the current TARGET value from the element? "
                                            "[Remove/Don't Remove]");
    }
    EXPECT_EQ(UrlDialogData::url(), c.storedUrl);
    EXPECT_EQ(UrlDialogData::target(), c.storedTarget);
  }
}

TEST_F(UrlDialogDataTest, AChosenFileBecomesAUrlRelativeToTheDocument) {
  // A relative address needs both the setting and a document with a full path. From
  // "/docs/sub/page.htm" the file is "../img/a%20b.gif"; with no document, or one named just
  // "Untitled1.htm", the result is a file URL whatever the setting.
  struct Case {
    std::optional<std::string> document;
    bool relative;
    bool image;
    const char* url;
  } cases[] = {
      {"/docs/sub/page.htm", true, false, "../img/a%20b.gif"},
      {"/docs/sub/page.htm", false, false, "file:///docs/img/a%20b.gif"},
      {std::nullopt, true, true, "file:///docs/img/a%20b.gif"},
      {"Untitled1.htm", true, true, "file:///docs/img/a%20b.gif"},
  };
  // Static, because the service functions below capture nothing and still have to follow the
  // current row.
  static bool imageAsked;
  static std::optional<std::string> document;
  url_dialog_services().chooseFile = [](win::HWND, bool image) {
    imageAsked = image;
    return std::optional<std::string>("/docs/img/a b.gif");
  };
  url_dialog_services().activeDocumentPath = [] { return document; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    document = c.document;
    app_settings().urls_default_to_relative = c.relative;
    UrlDialogData::store("x", nullptr, c.image);
    library.urlTexts.clear();
    // Kind 3 opens the file chooser. The new URL goes into the dialog's text field, not into the
    // result.
    EXPECT_EQ(url_dialog_callback(3, "x", {}), 0);
    EXPECT_EQ(imageAsked, c.image);
    EXPECT_EQ(library.urlTexts, std::vector<std::string>{c.url});
  }
  // A cancelled chooser must leave the text in the dialog alone.
  url_dialog_services().chooseFile = [](win::HWND, bool) { return std::optional<std::string>(); };
  library.urlTexts.clear();
  url_dialog_callback(3, "x", {});
  EXPECT_TRUE(library.urlTexts.empty());
}

TEST_F(UrlDialogDataTest, AddingAnInvalidUrlToTheHotlistIsRefused) {
  EXPECT_EQ(url_dialog_callback(4, "a%zz", {}), 1);
  // For the hotlist an empty text is an invalid URL, whereas kind 0 takes it as a wish to remove
  // the stored one.
  EXPECT_EQ(url_dialog_callback(4, "", {}), 1);
  EXPECT_EQ(asked().errors, (std::vector<std::string>{"This URL is not valid", "This URL is not valid"}));
}

}  // namespace
