// StylesContext: the document the "Styles" script primitives act on.
//
// The module keeps one current context.  It is set only while a text
// styles file is being loaded (or by a tool that builds display options
// from one) and is empty at all other times; the primitives that need a
// document then answer #f.  The context offers the display options and
// takes the two commands the primitives issue: 150 (the global property
// list) and 367 (a style name and its property list), each with its
// script arguments.
//
// DirectStylesContext serves tools and tests: it changes the options at
// once, without undo and without the commands' range checks.  The
// document window's context dispatches the same numbers as commands.
#pragma once

class ArgCursor;
class DisplayOptions;

class StylesContext {
 public:
  virtual ~StylesContext();
  virtual DisplayOptions* displayOptions() = 0;
  // Runs the command with the primitive's arguments; true when handled.
  virtual bool issue(int command, ArgCursor& arguments) = 0;
};

StylesContext* current_styles_context();
// Sets the current context (null for none) and answers the one it replaces.
StylesContext* set_current_styles_context(StylesContext* context);

// Makes a context current for a scope and puts the earlier one back.
class StylesContextScope {
 public:
  explicit StylesContextScope(StylesContext* context) : saved_(set_current_styles_context(context)) {}
  ~StylesContextScope() { set_current_styles_context(saved_); }
  StylesContextScope(const StylesContextScope&) = delete;
  StylesContextScope& operator=(const StylesContextScope&) = delete;

 private:
  StylesContext* saved_;
};

class DirectStylesContext : public StylesContext {
 public:
  explicit DirectStylesContext(DisplayOptions& options) : options_(options) {}
  DisplayOptions* displayOptions() override { return &options_; }
  // 150: each value of the global list is stored; 367: the style change
  // is prepared and put in place.  Other numbers are not handled.
  bool issue(int command, ArgCursor& arguments) override;

 private:
  DisplayOptions& options_;
};
