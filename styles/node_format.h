// NodeFormat: fixed measures of the formats of table cells.
#pragma once

struct NodeFormat {
  // The inset of a cell's text inside its frame, in device pixels: a
  // cell's column ends this far before the next column starts.
  static constexpr int fixedInset() { return 4; }
};
