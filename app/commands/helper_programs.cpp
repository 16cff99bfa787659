/*
 * Finds the file an outside program should work on and starts that program on it. The file comes
 * from the active HTML window, by its selected image or its style sheet link, and is an empty
 * string when none is found. The program comes from a setting or, failing that, from the user's
 * choice, and run_helper joins the two. Starting and choosing go through hooks of the application,
 * so another shell can replace both.
 */
#include "app/commands/helper_programs.h"

#include <strings.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "app/shell/alerts.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/commands/application_commands.h"
#include "app/shell/shell_hooks.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "libnvlocal/url.h"
#include "platform/qt/image_files.h"
#include "sgml/compiled_rules.h"
#include "views/html/html_view.h"

namespace {

constexpr const char* kFxChooserPage = "${NVDIR}/qvofr/qvofr.htm";

// stat follows symbolic links, so a link to a regular file passes, while a folder or a missing
// path does not.
bool is_regular_file(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Starts the program on the file; false when it did not start.
bool start_program(const char* file, const char* program) {
  // Without an installed hook the answer is false, which callers treat like a failed start.
  auto run = application_command_hooks().runProgram;
  return run && run(file, program) < 0;
}

// The program the user picks with the platform's chooser; empty when
// cancelled (and in batch runs, which never wait).
std::string choose_program(const char* title) {
  // The hook comes before the batch test, so an installed chooser is asked in batch runs too.
  if (auto choose = application_command_hooks().chooseProgram) return choose(title);
  if (batch_mode()) return std::string();
  win::HWND owner = shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND{};
  int filter = 0;
  return build_file_filters(owner, title, "*", ".", true, false, filter, false).value_or(std::string());
}

// "<what> \"<program>\" couldn't be launched".
void launch_failed(const char* what, const char* program) {
  std::string text = what;
  text.append(" \"").append(program ? program : "").append("\" couldn't be launched");
  const char* lines[] = {text.c_str(), nullptr};
  alert_error(lines);
}

// The program the setting names; when empty, the one the user picks with
// the chooser, stored in the setting.  Empty when none was picked.
std::string program_of(SettingText AppSettings::*field, const char* key, const char* chooser_title) {
  // A reference into the live settings: the assignment below serves this session and setrc keeps
  // it under the key, so field and key must name the same setting.
  SettingText& setting = app_settings().*field;
  if (setting && !setting->empty()) return *setting;
  std::string chosen = choose_program(chooser_title);
  if (chosen.empty()) return chosen;
  // Stored before anything is started, so a choice that then fails to launch is still used next
  // time without asking.
  setting = chosen;
  setrc(key, chosen.c_str());
  return chosen;
}

// An empty file name does not stop the launch; the program is then started with an empty file
// argument. Only a cancelled choice ends it silently.
void run_helper(SettingText AppSettings::*field, const char* key, const char* chooser_title, const std::string& file,
                const char* what) {
  std::string program = program_of(field, key, chooser_title);
  if (program.empty()) return;
  if (!start_program(file.c_str(), program.c_str())) launch_failed(what, program.c_str());
}

// The structured HTML window the active window is, or null.
HtmlView* html_window(DocumentObject* active) {
  // Checking the document and its rules here lets the callers use both without testing again. A
  // null window gives null.
  auto* view = dynamic_cast<HtmlView*>(active);
  return view && view->document() && view->document()->rules() ? view : nullptr;
}

const char* element_attribute(HtmlView& view, const DocNode* node, const char* name) {
  // The attribute list test also guards the cast to ElementNode below.
  if (!node || !node->hasAttributeList()) return nullptr;
  BuilderAttributeRules rules(view.document()->rules()->elementRules());
  const char* value = nullptr;
  if (!static_cast<const ElementNode*>(node)->getAttribute(name, rules, &value)) return nullptr;
  return value;
}

}  // namespace

void launch_fx_chooser() {
  std::string page = getrc_string("fx_chooser_root_page", kFxChooserPage).value_or(std::string());
  const SettingText& viewer = app_settings().fx_chooser_viewer;
  if (!viewer || viewer->empty()) {
    open_page_in_browser("fx_chooser_root_page", kFxChooserPage, true);
    return;
  }
  // The configured viewer is handed a URL, not a path; without a viewer the browser route above
  // has already returned.
  std::string url = file_path_to_url(page);
  if (!start_program(url.c_str(), viewer->c_str())) launch_failed("Quorvel FX Chooser", viewer->c_str());
}

std::string image_editor_file(DocumentObject* active) {
  HtmlView* view = html_window(active);
  if (!view) return std::string();
  DocNode* node = view->selection().node();
  // A selection that is not one of the view's images yields no file.
  if (view->imageIndexOf(node) < 0) return std::string();
  std::optional<std::string> path = view->imageUrl(node);
  if (path && is_regular_file(*path)) return *path;
  // A page not yet saved where its images are: the reference seen from
  // the documents folder.
  const char* src = element_attribute(*view, node, "SRC");
  std::optional<std::string> local =
      absolute_file_reference(src ? src : "", setting_text(app_settings().document_path));
  if (local && is_regular_file(*local)) return *local;
  // When neither candidate exists on disk, the first path is still returned, so the editor may be
  // given a name with no file behind it.
  return path.value_or(std::string());
}

void launch_image_editor(DocumentObject* active) {
  std::string file = image_editor_file(active);
  // Two or more images in the file count as animated, so a GIF with a single frame goes to the
  // ordinary editor, as does an empty file name.
  bool animated = !file.empty() && win::image_file_count(file.c_str()) >= 2;
  if (animated)
    run_helper(&AppSettings::default_animated_image_editor, "default_animated_image_editor",
               "Choose Default Editor for Animated Images", file, "Image Editor");
  else
    run_helper(&AppSettings::default_image_editor, "default_image_editor", "Choose Default Image Editor", file,
               "Image Editor");
}

void launch_thumbnail_browser() {
  // No window is consulted: the browser starts with an empty file argument.
  std::string program = program_of(&AppSettings::thumbnail_browser, "thumbnail_browser", "Choose Image Thumbnail Browser");
  if (!program.empty()) start_program("", program.c_str());
}

std::string style_sheet_file(DocumentObject* active) {
  HtmlView* view = html_window(active);
  if (!view) return std::string();
  int link = view->elementIdByName("LINK");
  // A negative number means the name LINK has no element here, so the tree need not be searched.
  if (link < 0) return std::string();
  DocNode* root = view->document()->root();
  for (DocNode* node = root; node; node = node->nextInTreeWithin(root)) {
    if (!view->isElement(node, link)) continue;
    const char* rel = element_attribute(*view, node, "REL");
    // The whole value is compared, ignoring case: "stylesheet" matches, "alternate stylesheet"
    // does not.
    if (!rel || strcasecmp(rel, "STYLESHEET") != 0) continue;
    const char* href = element_attribute(*view, node, "HREF");
    // The first style sheet link settles the result: with an empty HREF the search ends instead of
    // trying later links.
    if (!href || !*href) return std::string();
    return make_absolute_url(href, view->baseHref()).value_or(std::string());
  }
  return std::string();
}

// Without a style sheet the editor still starts, on an empty file name.
void launch_css_editor(DocumentObject* active) {
  run_helper(&AppSettings::css_styles_editor, "css_styles_editor", "Choose CSS Styles Editor", style_sheet_file(active),
             "CSS Editor");
}
