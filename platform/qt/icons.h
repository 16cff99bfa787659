// Icons: the system icons IDI_APPLICATION, IDI_ERROR, IDI_QUESTION,
// IDI_WARNING and IDI_INFORMATION as 32 x 32 pictures from Qt's standard
// icons.  The same id answers the same handle every time.
#pragma once

#include <QImage>

#include "platform/qt/win_types.h"

namespace win {

constexpr uintptr_t IDI_APPLICATION = 32512;
constexpr uintptr_t IDI_HAND = 32513;
constexpr uintptr_t IDI_ERROR = IDI_HAND;
constexpr uintptr_t IDI_QUESTION = 32514;
constexpr uintptr_t IDI_EXCLAMATION = 32515;
constexpr uintptr_t IDI_WARNING = IDI_EXCLAMATION;
constexpr uintptr_t IDI_ASTERISK = 32516;
constexpr uintptr_t IDI_INFORMATION = IDI_ASTERISK;

// None for an unknown id (the program has no icon resources).
HICON load_icon(uintptr_t instance, uintptr_t id);
// The program's named picture (as load_bitmap finds it) as an icon, made
// once per name; none when the picture is missing.
HICON load_named_icon(uintptr_t instance, const char* name);

namespace detail {
// The picture of an icon; null for no icon.
const QImage* icon_image(HICON icon);
// A new icon of the picture.
HICON add_icon(const QImage& image);
}  // namespace detail

}  // namespace win
