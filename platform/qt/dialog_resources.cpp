/*
 * Turns dialogs described in code into template bytes and keeps templates in one process-wide
 * table, looked up by name. A builder collects settings and controls through chained calls, and
 * build() writes them in the order read_dialog_template consumes them. The create and modal calls
 * find the bytes and pass a copy with its size to the dialog manager.
 */
#include "platform/qt/dialog_resources.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "platform/qt/dialog_template.h"

namespace win {
namespace {

// Compares lower-cased bytes, a prefix sorting before the longer name. "About" and "ABOUT" are
// thus one key, and registering the second replaces the first. The unsigned char cast matters
// because tolower is undefined for negative values.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      int ca = std::tolower(static_cast<unsigned char>(a[i]));
      int cb = std::tolower(static_cast<unsigned char>(b[i]));
      if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
  }
};

std::map<std::string, std::vector<BYTE>, NoCase>& resources() {
  static std::map<std::string, std::vector<BYTE>, NoCase> table;
  return table;
}

void put_word(std::vector<BYTE>& out, unsigned v) {
  out.push_back(static_cast<BYTE>(v & 0xFF));
  out.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
}

void put_dword(std::vector<BYTE>& out, DWORD v) {
  put_word(out, v & 0xFFFF);
  put_word(out, v >> 16);
}

// Going through unsigned char makes byte 0xE9 the word 0x00E9, not 0xFFE9, so no text can start
// with the 0xFFFF ordinal marker.
void put_string(std::vector<BYTE>& out, const std::string& text) {
  for (char c : text) put_word(out, static_cast<unsigned char>(c));
  put_word(out, 0);
}

// Counts from the start of the buffer, as the reader does, so the template must begin at offset 0.
void align4(std::vector<BYTE>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

}  // namespace

DialogResourceBuilder::DialogResourceBuilder(const char* caption, int x, int y, int cx, int cy, DWORD style)
    : caption_(caption ? caption : ""), x_(x), y_(y), cx_(cx), cy_(cy), style_(style) {}

DialogResourceBuilder& DialogResourceBuilder::font(int point_size, const char* face) {
  point_size_ = point_size;
  face_ = face ? face : "";
  return *this;
}

DialogResourceBuilder& DialogResourceBuilder::window_class(const char* name) {
  class_name_ = name ? name : "";
  return *this;
}

DialogResourceBuilder& DialogResourceBuilder::control(const char* class_name, const char* text, int id, int x, int y,
                                                      int cx, int cy, DWORD style, DWORD ex_style) {
  controls_.push_back({class_name ? class_name : "", text ? text : "", id, x, y, cx, cy, style, ex_style});
  return *this;
}

std::vector<BYTE> DialogResourceBuilder::build() const {
  std::vector<BYTE> out;
  // The flag follows the point size, whatever the caller's style says: the reader expects size and
  // face exactly when it is set, and a mismatch would shift all later fields.
  DWORD style = point_size_ > 0 ? (style_ | DS_SETFONT) : (style_ & ~DS_SETFONT);
  put_dword(out, style);
  put_dword(out, 0);
  put_word(out, static_cast<unsigned>(controls_.size()));
  // Negative values survive the 16 bits: -5 is stored as 0xFFFB and the reader sign-extends it
  // back.
  for (int v : {x_, y_, cx_, cy_}) put_word(out, static_cast<unsigned>(v) & 0xFFFF);
  put_word(out, 0);
  if (class_name_.empty())
    put_word(out, 0);
  else
    put_string(out, class_name_);
  put_string(out, caption_);
  if (point_size_ > 0) {
    put_word(out, static_cast<unsigned>(point_size_));
    put_string(out, face_);
  }
  for (const Control& c : controls_) {
    align4(out);
    put_dword(out, c.style | WS_CHILD);
    put_dword(out, c.ex_style);
    for (int v : {c.x, c.y, c.cx, c.cy}) put_word(out, static_cast<unsigned>(v) & 0xFFFF);
    put_word(out, static_cast<unsigned>(c.id) & 0xFFFF);
    put_string(out, c.class_name);
    put_string(out, c.text);
    // A creation-data count of zero: no data follows.
    put_word(out, 0);
  }
  align4(out);
  return out;
}

void register_dialog_resource(const char* name, std::vector<BYTE> bytes) {
  resources()[name ? name : ""] = std::move(bytes);
}

// The pointer leads into the table, and registering the same name again changes the bytes behind
// it.
const std::vector<BYTE>* find_dialog_resource(const char* name) {
  auto it = resources().find(name ? name : "");
  return it == resources().end() ? nullptr : &it->second;
}

HWND create_dialog_param(uintptr_t instance, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
  const std::vector<BYTE>* bytes = find_dialog_resource(name);
  if (!bytes) return HWND();
  // A copy: the dialog procedure may replace the resource meanwhile.
  std::vector<BYTE> copy = *bytes;
  return create_dialog_indirect_param(instance, copy.data(), copy.size(), owner, proc, param);
}

intptr_t dialog_box_param(uintptr_t instance, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
  const std::vector<BYTE>* bytes = find_dialog_resource(name);
  if (!bytes) return -1;
  std::vector<BYTE> copy = *bytes;
  return dialog_box_indirect_param(instance, copy.data(), copy.size(), owner, proc, param);
}

}  // namespace win
