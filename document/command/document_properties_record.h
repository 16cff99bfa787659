// DocumentPropertiesRecord: what the Document Properties page hands to
// document-properties as its pointer argument: the page's TITLE text and
// the six colour and background attributes of its BODY.  A value that is
// absent or empty removes the attribute (or empties the title).
#pragma once

#include <optional>
#include <string>

struct DocumentPropertiesRecord {
  std::optional<std::string> title;
  std::optional<std::string> background;
  std::optional<std::string> bgcolor;
  std::optional<std::string> text;
  std::optional<std::string> link;
  std::optional<std::string> vlink;
  std::optional<std::string> alink;
};
