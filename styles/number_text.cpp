/*
 * Formats and scans numbers while a scope object holds the calling thread on one shared "C"
 * locale, created at first use.
 */
#include "styles/number_text.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace {

locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// The thread runs under the "C" locale while the scope lives.
class CLocaleScope {
 public:
  // When newlocale fails, previous_ stays null and neither the constructor nor the destructor
  // touches the thread's locale.
  CLocaleScope() : previous_(c_locale() ? uselocale(c_locale()) : static_cast<locale_t>(nullptr)) {}
  ~CLocaleScope() {
    if (previous_) uselocale(previous_);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_;
};

}  // namespace

std::string format_g(double value) {
  char buffer[64];
  int length;
  {
    CLocaleScope scope;
    length = std::snprintf(buffer, sizeof buffer, "%g", value);
  }
  return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

int scan_number_and_word(const char* text, float* number, char (&word)[11]) {
  word[0] = '\0';
  CLocaleScope scope;
  // Ten characters and the terminator fill word exactly, so the width in the format and the array
  // size must change together.
  int count = std::sscanf(text, "%g %10s", number, word);
  if (count != 2) word[0] = '\0';
  return count;
}
