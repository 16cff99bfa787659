/*
 * Chooses which builder library the program talks to and supplies the parts common to all of them.
 * Calls go to the installed library, or to the toolkit's own when there is none. Panel factories
 * always go to the toolkit's own, whichever library is installed.
 */
#include "gui/builder/builder_library.h"

#include <utility>

#include "gui/builder/toolkit_builder.h"
#include "gui/builder/url_dialog.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

BuilderPanel::~BuilderPanel() = default;

BuilderLibrary::~BuilderLibrary() = default;

int BuilderLibrary::urlDialog(win::HWND main, const char* url, const char* target, bool image,
                              UrlDialogCallback callback) {
  return run_url_dialog(main, url, target, image, callback) ? 1 : 0;
}

void BuilderLibrary::setUrlDialogText(const char* text) { set_open_url_dialog_text(text); }

void BuilderLibrary::setCallbacks(PanelAppliedCallback applied, PanelClosedCallback closed,
                                  ColorWantedCallback colorWanted, HelpWantedCallback helpWanted,
                                  ImageWantedCallback imageWanted) {
  applied_ = applied;
  closed_ = closed;
  colorWanted_ = colorWanted;
  helpWanted_ = helpWanted;
  imageWanted_ = imageWanted;
}

// A list of 254 texts passes unchanged, while 300 become 254 plus the marker, 255 in all. Cutting
// that result again drops the marker and appends it anew, so repeated calls are harmless.
std::vector<std::string> link_dialog_list(std::vector<std::string> texts) {
  if (texts.size() <= kLinkListLimit) return texts;
  texts.resize(kLinkListLimit);
  texts.emplace_back(kTooManyToShow);
  return texts;
}

namespace {

BuilderLibrary* installed = nullptr;

}  // namespace

ToolkitBuilder& toolkit_builder() {
  static ToolkitBuilder builder;
  return builder;
}

BuilderLibrary& builder_library() { return installed ? *installed : toolkit_builder(); }

// Nothing is deleted here: the caller keeps ownership and can pass the returned pointer back later
// to restore the earlier library.
BuilderLibrary* install_builder_library(BuilderLibrary* library) {
  BuilderLibrary* before = installed;
  installed = library;
  return before;
}

void register_builder_panel(int panel, PanelFactory factory) {
  toolkit_builder().setPanelFactory(panel, std::move(factory));
}

bool builder_call_guarded(const std::function<void()>& call) {
  // The caller's pending failure waits outside; one raised by the call is
  // reported and settled here.
  AppFail* saved = detach_pending_failure();
  bool ok = true;
  catch_frame([&] { call(); },
              [&] {
                ok = false;
                if (AppFail* failure = current_failure()) failure->report(false);
                // The call's own failure must be cleared before the saved one is restored, so that
                // the caller finds its earlier state again.
                set_pending_failure(nullptr);
              });
  restore_pending_failure(saved);
  return ok;
}
