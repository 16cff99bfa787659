// HtmlSourceDocView: the window that shows an HTML document as its markup
// text.  Its menus and toolbars offer only what makes sense on markup
// text: the insert, form and font commands insert their markup templates
// as text, the browser commands preview the text, the structured-view
// commands pass on to the next context, and on every toolbar only the
// buttons of its 25 commands stay enabled.  The text is laid out 16000
// units wide: it never wraps to the window.
#pragma once

#include <cstdint>
#include <span>

#include "views/docwindow/text_doc_view.h"

class HtmlSourceDocView : public TextDocView {
 public:
  static constexpr int32_t kLayoutWidth = 16000;

  HtmlSourceDocView();
  HtmlSourceDocView(Document* document, DisplayOptions* options);

  EditCommand* commandForRequest(CommandRequest& request) override;
  void setupMenu() override;
  void updateCommandStates() override;
  int32_t layoutWidth() const { return kLayoutWidth; }

  // The commands the window enables, in order: the twenty insert, form and
  // font commands first, then the four browsers and the preview.
  static std::span<const int16_t> enabledCommands();
  // Whether the command makes a markup-template command here.
  static bool isTemplateCommand(int16_t command);
};
