/*
 * Reads the product's settings over those of the earlier layers and keeps one outside library
 * open. Keys that an earlier layer also reads go to the same AppSettings members, so the values
 * set here are the ones that last. The tables come first, because the gif folder and the library
 * name are taken from members already filled. The library's handle is shared by the functions that
 * load, return and free it.
 */
#include "app/settings/settings_product.h"

#include <dlfcn.h>

#include <string>

#include "app/settings/app_settings.h"
#include "app/headless/export_settings_reader.h"
#include "app/links/hotlist.h"
#include "libnvlocal/rc_readers.h"

namespace {

using S = AppSettings;

// Rows with a fourth entry fall back to that member. document_path comes from the editor layer,
// which therefore has to be read before; document_ext and import_ext are set higher up in this
// table, so with no keys set url_file_ext and export_ext both become .htm.
const TextSetting kTexts[] = {
    {"mswindows_dde_app_name", "NVQVAPP4", &S::mswindows_dde_app_name},
    {"help_file", "${NVDIR}/help/index.htm", &S::help_file},
    {"document_ext", ".htm", &S::document_ext},
    {"import_ext", ".htm", &S::import_ext},
    {"export_ext", nullptr, &S::export_ext, &S::import_ext},
    {"rules_ext", ".qvr", &S::rules_ext},
    {"map_editor", "MWMAP", &S::map_editor},
    {"map_editor_app_name", "G42App", &S::map_editor_app_name},
    {"qv_map_app_name", "nvqv", &S::qv_map_app_name},
    {"map_editor_topic", "G42_OpenImageMap", &S::map_editor_topic},
    {"map_editor_ping", "G42_MapPing", &S::map_editor_ping},
    {"map_editor_terminate", "G42_MapTerminate", &S::map_editor_terminate},
    {"qv_map_editor_terminate", "G42_AppTerminating", &S::qv_map_editor_terminate},
    {"fx_chooser_viewer", nullptr, &S::fx_chooser_viewer},
    {"default_image_viewer", nullptr, &S::default_image_viewer},
    {"default_image_editor", nullptr, &S::default_image_editor},
    {"default_animated_image_editor", nullptr, &S::default_animated_image_editor},
    {"thumbnail_browser", nullptr, &S::thumbnail_browser},
    {"ISMAP_path", nullptr, &S::ISMAP_path, &S::document_path},
    {"ISMAP_ext", ".map", &S::ISMAP_ext},
    {"ISMAP_type", "NCSA", &S::ISMAP_type},
    {"image_ext", ".gif", &S::image_ext},
    {"image_path", nullptr, &S::image_path, &S::document_path},
    {"url_file_ext", nullptr, &S::url_file_ext, &S::document_ext},
    {"url_file_path", nullptr, &S::url_file_path, &S::document_path},
    {"hotlist_path", nullptr, &S::hotlist_path, &S::document_path},
    {"applet_ext", ".class", &S::applet_ext},
    {"applet_path", nullptr, &S::applet_path, &S::document_path},
    {"database_import_wizard_class_id", "938CCC9C-E8E3-11D0-8C54-0060971DA0FE",
     &S::database_import_wizard_class_id},
    {"rules_file", "qvapp4.qvr", &S::rules_file},
    {"publish_change_from", "", &S::publish_change_from},
    {"publish_change_to", "", &S::publish_change_to},
    {"unavailable_image", "GIF/noimg.gif", &S::unavailable_image},
    {"unsupported_image", "GIF/badform.gif", &S::unsupported_image},
    {"source_dfa_file", "${NVDIR}/source.dfa", &S::source_dfa_file},
    {"source_llr_file", "${NVDIR}/source.llr", &S::source_llr_file},
    {"keyview_path", nullptr, &S::keyview_path},
    {"keypak_path", nullptr, &S::keypak_path},
    {"html_browser_path", ".", &S::html_browser_path},
    {"image_viewer_path", ".", &S::image_viewer_path},
    {"html_browser", nullptr, &S::html_browser},
    {"image_viewer", nullptr, &S::image_viewer},
    {"img_ext", "BMP;GIF;EPS;PCX;TIF;WMF;WPG;SDW;CGM;TGA;JPG;PNG;PIC", &S::img_ext},
    {"net_img_ext", "GIF;JPG;PNG", &S::net_img_ext},
    {"drop_images_as", "IMG", &S::drop_images_as},
    {"extensions", "", &S::extensions},
    {"open_market_template_offer", nullptr, &S::open_market_template_offer},
    {"infuse_dll", "isbuild.dll", &S::infuse_dll},
    {"infuse_proc", "_InfuseProc", &S::infuse_proc},
};

const IntSetting kIntegers[] = {
    {"undo_limit", 30, 0, 65535, &S::undo_limit},
};

const BoolSetting kSwitches[] = {
    {"show_tags", true, &S::show_tags},
    {"format_tags", true, &S::format_tags},
    {"show_entities_as_text", false, &S::show_entities_as_text},
    {"size_text_to_window", true, &S::size_text_to_window},
    {"size_table_to_parent", true, &S::size_table_to_parent},
    {"urls_default_to_relative", true, &S::urls_default_to_relative},
    {"show_inline_images", false, &S::show_inline_images},
    {"show_urls", true, &S::show_urls},
    {"show_background_image", true, &S::show_background_image},
};

// Gives a reference to the one static pointer, so that loading and freeing change the same handle
// that infuse_library returns.
void*& infuse_handle() {
  static void* handle = nullptr;
  return handle;
}

// gif_path defaults to the "gif" folder of document_path.
void read_gif_path(AppSettings& s) {
  std::string folder = setting_text(s.document_path);
  std::string fallback = folder;
  fallback.append("/gif");
  // The default depends on document_path, so this row is built at run time: /docs gives /docs/gif.
  // The row only points into fallback, which has to live until read_settings returns.
  const TextSetting gif[] = {{"gif_path", fallback.c_str(), &S::gif_path}};
  read_settings(gif);
}

// Only a library that is found and loads counts; anything else leaves it
// absent, without a message.
void load_infuse_library(const AppSettings& s) {
  // Closes a library left from an earlier read, so repeated reads do not pile up open handles, and
  // leaves null for the early return below.
  free_infuse_library();
  if (!s.infuse_dll || s.infuse_dll->empty()) return;
  // RTLD_NOW resolves the functions at once, so a library with a missing one gives null here
  // instead of failing at a later call; RTLD_LOCAL keeps its symbols from serving libraries loaded
  // afterwards.
  infuse_handle() = dlopen(s.infuse_dll->c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

void read_product_settings() {
  AppSettings& s = app_settings();
  read_settings(kTexts);
  read_settings(kIntegers);
  read_settings(kSwitches);
  read_gif_path(s);
  read_product_export_settings();
  load_infuse_library(s);
  create_program_hotlist();
}

// The handle goes stale after free_infuse_library or another read_product_settings, so ask again
// instead of keeping it.
void* infuse_library() { return infuse_handle(); }

void free_infuse_library() {
  if (infuse_handle()) dlclose(infuse_handle());
  infuse_handle() = nullptr;
}
