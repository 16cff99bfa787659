// MenuBarSpec: the description the main frame's menus are built from.
// Scripts set it; the menus build it out.  Here only its owner's view: a
// description the application keeps and deletes.
#pragma once

class MenuBarSpec {
 public:
  virtual ~MenuBarSpec() = default;
};
