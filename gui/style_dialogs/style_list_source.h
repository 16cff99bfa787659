// StyleListSource: a style dialog that gives the named property list its
// Apply button stands for.  `set-properties` issued with such a dialog as
// its typed argument asks it for the list instead of reading fields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "styles/property_list.h"

class StyleListSource {
 public:
  virtual ~StyleListSource() = default;
  // The style's name and the properties the dialog shows; null when the
  // dialog shows no style.
  virtual std::unique_ptr<NamedPropertyList> propertyList() = 0;
};

// The style a style dialog shows: its name (the list's name of the
// commands that read the dialog's fields) and its id.
class ShownStyle {
 public:
  virtual ~ShownStyle() = default;
  virtual std::string shownStyleName() = 0;
  virtual uint16_t shownStyleId() = 0;
};
