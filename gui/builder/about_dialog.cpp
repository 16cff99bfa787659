/*
 * Builds the about box's title and hands the builder library the version and the folder found by
 * resolving the running program's link under /proc.
 */
#include "gui/builder/about_dialog.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "gui/builder/builder_library.h"
#include "h/dialog_numbers.h"

namespace {

std::string about_title(const char* displayName) { return std::string("About ") + (displayName ? displayName : ""); }

}  // namespace

AboutDialog::AboutDialog(win::HWND owner, const char* displayName, bool first)
    : DialogBase(about_title(displayName).c_str(), owner, nullptr, nullptr, first ? dlg::kAbout : dlg::kAboutRulesBuilder, false), first_(first) {}

std::string AboutDialog::program_folder() {
  std::vector<char> buffer(PATH_MAX + 1);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), PATH_MAX);
  if (length <= 0) return std::string();
  // readlink writes no terminating zero, so the string is built from the returned length.
  std::string path(buffer.data(), static_cast<size_t>(length));
  size_t slash = path.rfind('/');
  // The slash itself is dropped: "/opt/app/prog" gives "/opt/app", and "/prog" gives an empty
  // string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void AboutDialog::show(bool flag) {
  if (!flag) return;
  builder_library().showAbout(kVersion, program_folder().c_str());
}
