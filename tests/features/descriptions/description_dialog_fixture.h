// The description tests' page window and person: a page imported with the
// product's HTML rules into an HTML window with the windows' dispatchers
// installed (the command tests' fixture), a folder of its own for the
// image and its description files, and the Accessibility Description
// dialog driven as a person drives it: steps run from the dialog's own
// modal loop, typing into its items and clicking its buttons.
#pragma once

#include <QImage>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "features/descriptions/described_object_dialog.h"
#include "platform/qt/win_types.h"
#include "tests/commands/html/html_window_fixture.h"

namespace desctest {

namespace fs = std::filesystem;

// One thing a person does in the open dialog.
using Step = std::function<void(win::HWND dialog)>;

class DescriptionTest : public htmltest::HtmlWindowTest {
 public:
  void SetUp() override;
  void TearDown() override;

  // Opens the page (the content of BODY) in the window.
  void openPage(const std::string& body);
  // The nth IMG of the page.
  DocNode* image(int nth = 0);
  // The node after the image, where its D-link stands.
  static DocNode* nodeAfter(DocNode* object);
  // Describes the image through a property dialog of the test's own: the
  // steps run in the Accessibility Description dialog, then, with
  // `accepted`, the property dialog's OK applies the link.
  void describe(DocNode* object, const std::string& imagePath, const std::vector<Step>& steps, bool accepted = true);
  // The page as written.
  std::string savedMarkup();

  fs::path file(const std::string& name) const { return folder / name; }
  std::string read(const std::string& name) const;
  void write(const std::string& name, const std::string& bytes) const;

  fs::path folder;
  // Alerts shown during the dialog, lines joined by "|".
  std::vector<std::string> shownAlerts();
  DescribedObjectDialog* owner = nullptr;
};

// Steps.
win::HWND item(win::HWND dialog, int id);
void click(win::HWND dialog, int id);
// Types the text at the item, a line end for each "\n".
void type(win::HWND dialog, int id, const std::string& text);
std::string text_of(win::HWND dialog, int id);
bool enabled(win::HWND dialog, int id);

std::string file_bytes(const fs::path& path);
// A golden file of tests/fixtures/features/descriptions.
std::string golden(const std::string& name);

}  // namespace desctest
