#include "platform/qt/dialog_template.h"

#include <cstdint>

namespace win {
namespace {

// A cursor over the template bytes; every read checks the bounds and a
// failed read leaves `ok` false for good.
class Reader {
 public:
  Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}

  bool ok() const { return ok_; }
  size_t offset() const { return pos_; }

  WORD word() {
    if (!ok_ || size_ - pos_ < 2) return fail();
    WORD v = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  DWORD dword() {
    DWORD lo = word();
    DWORD hi = word();
    return lo | (hi << 16);
  }
  int coordinate() { return static_cast<int16_t>(word()); }

  // A zero-terminated 16-bit string, 0 for none, or 0xFFFF and an ordinal.
  void name(std::string& text, WORD& ordinal) {
    WORD first = word();
    if (first == 0xFFFF) {
      ordinal = word();
      return;
    }
    for (WORD c = first; ok_ && c != 0; c = word()) text.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
  }

  void skip(size_t count) {
    if (!ok_ || size_ - pos_ < count) {
      fail();
      return;
    }
    pos_ += count;
  }

  void align4() {
    size_t pad = (4 - pos_ % 4) % 4;
    // The padding after the last record may be missing.
    pos_ = size_ - pos_ < pad ? size_ : pos_ + pad;
  }

  const BYTE* here() const { return data_ + pos_; }

 private:
  WORD fail() {
    ok_ = false;
    return 0;
  }

  const BYTE* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

constexpr const char* kStandardClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};

}  // namespace

const char* standard_class_name(WORD atom) {
  if (atom < 0x80 || atom > 0x85) return "";
  return kStandardClasses[atom - 0x80];
}

std::optional<DialogTemplate> read_dialog_template(const void* data, size_t size) {
  if (!data) return std::nullopt;
  Reader in(static_cast<const BYTE*>(data), size);
  DialogTemplate t;
  t.style = in.dword();
  t.ex_style = in.dword();
  WORD count = in.word();
  t.x = in.coordinate();
  t.y = in.coordinate();
  t.cx = in.coordinate();
  t.cy = in.coordinate();
  in.name(t.menu, t.menu_ordinal);
  WORD class_ordinal = 0;
  in.name(t.class_name, class_ordinal);
  if (class_ordinal != 0) t.class_name = standard_class_name(class_ordinal);
  WORD unused = 0;
  in.name(t.caption, unused);
  if (t.style & DS_SETFONT) {
    t.point_size = in.word();
    in.name(t.face, unused);
  }
  if (!in.ok()) return std::nullopt;
  // Each record takes at least 24 bytes: a count the size cannot hold is
  // refused before anything is reserved for it.
  if (count > size / 24) return std::nullopt;
  t.items.reserve(count);
  for (WORD i = 0; i < count; ++i) {
    in.align4();
    DialogItemTemplate item;
    item.style = in.dword();
    item.ex_style = in.dword();
    item.x = in.coordinate();
    item.y = in.coordinate();
    item.cx = in.coordinate();
    item.cy = in.coordinate();
    item.id = in.word();
    WORD atom = 0;
    in.name(item.class_name, atom);
    if (atom != 0) item.class_name = standard_class_name(atom);
    in.name(item.text, item.text_ordinal);
    // The creation data's first word is its size in bytes, itself included.
    WORD extra = in.word();
    if (extra > 2) {
      const BYTE* bytes = in.here();
      in.skip(extra - 2u);
      if (in.ok()) item.creation_data.assign(bytes, bytes + (extra - 2u));
    }
    if (!in.ok() || item.class_name.empty()) return std::nullopt;
    t.items.push_back(std::move(item));
  }
  return t;
}

}  // namespace win
