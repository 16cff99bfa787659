// The URL find and replace commands of the HTML window: find-url selects
// the next element with a URL that starts with a given text, replace-url
// changes that beginning in the URLs of the selected element, and
// replace-all-url in every URL of the page.
//
// A URL is the value of a link-bearing attribute (HtmlView::linkAttributeOf),
// its declared default when it is not specified.  The beginning is compared
// without regard to ASCII case; an empty beginning matches every URL.
//
// Replacing keeps, per changed attribute, one entry (value, attribute,
// element).  Applying an entry puts its value on the element and keeps
// the value it replaced (none when the attribute was not specified) in its
// place, so the same application undoes and redoes: an attribute that was
// only defaulted is added, and removed again by undo.  Elements in
// read-only content are left as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/command/edit_command.h"
#include "document/tree/doc_location.h"

class DocNode;
class HtmlView;

// The From and To texts of the window that issues replace-url and
// replace-all-url with itself as the object argument (the Change URLs
// dialog): the commands read them back through this.
class UrlChangeTexts {
 public:
  virtual ~UrlChangeTexts() = default;
  virtual std::string fromText() = 0;
  virtual std::string toText() = 0;
};

// A location that walks the page for elements with a matching URL.
class UrlMatcher : public DocLocation {
 public:
  UrlMatcher(HtmlView* view, const DocLocation& from, std::string prefix);

  // Searches forward from the location (into an element selected whole:
  // its own content comes next); on a match selects that element and
  // answers true.
  bool find();
  // The next matching attribute of the element after the current one, made
  // current; -1 (and no current attribute) when there is no other.
  int nextMatch(const DocNode* node);
  // Moves the location to the start of the document, no current attribute.
  void restartAtDocumentStart();
  void forgetCurrentAttribute() { current_ = -1; }

  const std::string& prefix() const { return prefix_; }
  int filterNode(DocNode* node) override;

 private:
  bool urlMatches(const DocNode* node, int attribute) const;

  HtmlView* view_;
  std::string prefix_;
  int16_t current_ = -1;
};

class FindUrlCommand : public EditCommand {
 public:
  FindUrlCommand(int16_t number, HtmlView* view);

  void readArguments(CommandRequest& request) override;
  void doIt() override;

 protected:
  HtmlView* view() const { return view_; }
  std::string prefix_;

 private:
  HtmlView* view_;
};

class ReplaceAllUrlsCommand : public FindUrlCommand {
 public:
  ReplaceAllUrlsCommand(int16_t number, HtmlView* view);

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

  size_t entryCount() const { return entries_.size(); }

 protected:
  // Adds an entry for each matching URL of the element.
  void collectMatches(UrlMatcher& matcher, DocNode* node);
  // Puts each entry's value in place and keeps the value it replaced.
  void apply();
  void refreshImages();

 private:
  struct Entry {
    std::optional<std::string> value;
    int attribute;
    DocNode* node;
  };

  std::vector<Entry> entries_;
  std::string replacement_;
};

class ReplaceUrlCommand : public ReplaceAllUrlsCommand {
 public:
  ReplaceUrlCommand(int16_t number, HtmlView* view);

  void readArguments(CommandRequest& request) override;
  void doIt() override;
};
