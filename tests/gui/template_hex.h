// Template bytes as hexadecimal pairs separated by blanks, the form the
// golden bytes of the template tests are written in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "gui/toolkit/item_template.h"

namespace guitest {

inline std::string hex(const TemplateBuffer& bytes) {
  std::string out;
  char pair[4];
  for (uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, out.empty() ? "%02X" : " %02X", b);
    out += pair;
  }
  return out;
}

}  // namespace guitest
