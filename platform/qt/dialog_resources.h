// Named dialog templates: a table the program fills at start (template
// bytes, or a template built in code by DialogResourceBuilder) and the
// dialog calls read by name.  Names compare without regard to case.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/qt/dialog_manager.h"
#include "platform/qt/win_types.h"

namespace win {

// Writes a template in the layout dialog_template.h reads: the header
// (with DS_SETFONT when a font is given) and one record per control, each
// on a 4-byte boundary, texts widened byte by byte.
class DialogResourceBuilder {
 public:
  DialogResourceBuilder(const char* caption, int x, int y, int cx, int cy, DWORD style);
  DialogResourceBuilder& font(int point_size, const char* face);
  // The dialog's own window class (registered with dialog_window_proc);
  // the layer's dialog class when none is given.
  DialogResourceBuilder& window_class(const char* name);
  DialogResourceBuilder& control(const char* class_name, const char* text, int id, int x, int y, int cx, int cy,
                                 DWORD style, DWORD ex_style = 0);
  std::vector<BYTE> build() const;

 private:
  struct Control {
    std::string class_name;
    std::string text;
    int id;
    int x, y, cx, cy;
    DWORD style;
    DWORD ex_style;
  };
  std::string caption_;
  int x_, y_, cx_, cy_;
  DWORD style_;
  int point_size_ = 0;
  std::string face_;
  std::string class_name_;
  std::vector<Control> controls_;
};

// Adds or replaces the template of that name.
void register_dialog_resource(const char* name, std::vector<BYTE> bytes);
// The template bytes of that name, or null.
const std::vector<BYTE>* find_dialog_resource(const char* name);

HWND create_dialog_param(uintptr_t instance, const char* name, HWND owner, DLGPROC proc, LPARAM param);
// -1 when no template has that name.
intptr_t dialog_box_param(uintptr_t instance, const char* name, HWND owner, DLGPROC proc, LPARAM param);

}  // namespace win
