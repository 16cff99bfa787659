/*
 * Passes three tables of keys, defaults and AppSettings members to read_settings, as the base that
 * later layers build on.
 */
#include "app/settings/settings_general.h"

#include "app/settings/app_settings.h"

namespace {

using S = AppSettings;

// The product layer reads mswindows_dde_app_name again with the default NVQVAPP4, so with the key
// unset NVGA lasts only until that layer has run.
const TextSetting kTexts[] = {
    {"font_src", "${NVDIR}/fontsrc", &S::font_src},
    {"printer_afm_path", "${NVDIR}/font/afm", &S::printer_afm_path},
    {"printer_font_map", "${NVDIR}/font/fontnames", &S::printer_font_map},
    {"printer_prologue", "${NVDIR}/font/prologue.ps", &S::printer_prologue},
    {"scmlib_dir", "${NVDIR}/lib/scm", &S::scmlib_dir},
    {"rgb_txt", nullptr, &S::rgb_txt},
    {"macro_file", nullptr, &S::macro_file},
    {"highlight_mode", "Default", &S::highlight_mode},
    {"default_font_name", "helvetica", &S::default_font_name},
    {"mswindows_dde_app_name", "NVGA", &S::mswindows_dde_app_name},
};

// undo_limit starts at 10 here and is read again by the product layer with the default 30.
const IntSetting kIntegers[] = {
    {"undo_limit", 10, 0, 65535, &S::undo_limit},
    {"colormap_segment_size", 16, 0, 65535, &S::colormap_segment_size},
    {"default_font_size", 12, 6, 32767, &S::default_font_size},
    {"context_area_width", 120, 0, 65535, &S::context_area_width},
};

const BoolSetting kSwitches[] = {
    {"use_local_color_defs", true, &S::use_local_color_defs},
    {"active_thumb_scrolling", true, &S::active_thumb_scrolling},
};

}  // namespace

void read_general_settings() {
  read_settings(kTexts);
  read_settings(kIntegers);
  read_settings(kSwitches);
}
