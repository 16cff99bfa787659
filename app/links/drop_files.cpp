/*
 * Sorts files by the ending of their name and imports what is dropped on the main frame. The tests
 * for image, control and applet rest on one case-blind comparison of the extension, and they feed
 * both paths: dropped_file_kind picks a kind for a drop on a view, while frame_drop_files uses
 * them to pass files over.
 */
#include "app/links/drop_files.h"

#include <strings.h>

#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/null_context.h"
#include "h/command_numbers.h"

namespace {

// The last slash is cut off first, so a dot in a folder name is no extension: "a.b/read" gives
// none.
std::string_view extension_of(std::string_view name) {
  size_t slash = name.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  size_t dot = base.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : base.substr(dot + 1);
}

bool same_nocase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

// Empty entries count: an empty name matches an empty list or one ending in ";", which is why
// has_image_extension refuses an empty extension beforehand.
bool name_in_list(std::string_view name, std::string_view list) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    if (same_nocase(name, list.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

bool has_image_extension(std::string_view name) {
  std::string_view extension = extension_of(name);
  return !extension.empty() && name_in_list(extension, setting_text(app_settings().img_ext));
}

bool is_control_file(std::string_view name) { return same_nocase(extension_of(name), "OCX"); }

bool is_applet_file(std::string_view name) {
  std::string_view extension = extension_of(name);
  return same_nocase(extension, "CLASS") || same_nocase(extension, "CLA");
}

std::string net_image_extensions() { return setting_text(app_settings().net_img_ext); }

DroppedFileKind dropped_file_kind(std::string_view path) {
  // With another value of this setting an image falls through to Document and becomes a link.
  if (same_nocase(setting_text(app_settings().drop_images_as), "IMG") && has_image_extension(path))
    return DroppedFileKind::Image;
  if (is_control_file(path)) return DroppedFileKind::Control;
  if (is_applet_file(path)) return DroppedFileKind::Applet;
  return DroppedFileKind::Document;
}

bool frame_drop_files(win::HDROP drop) {
  const win::UINT count = win::drag_query_file(drop, 0xFFFFFFFF, nullptr);
  for (win::UINT i = 0; i < count; ++i) {
    std::string path;
    win::drag_query_file(drop, i, &path);
    NullContext* context = application_dispatcher_context();
    // Images are passed over here whatever "drop_images_as" says. A file met without a context is
    // skipped too, yet the handle is still finished below.
    if (!context || has_image_extension(path) || is_control_file(path) || is_applet_file(path)) continue;
    CommandRequest request(cmd::kImport);
    request.setStringArg(path.c_str());
    dispatch_command(context, request);
  }
  win::drag_finish(drop);
  return true;
}
