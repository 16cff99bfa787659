// Entity clashes: content that goes from one document into another keeps
// what each of its references stands for.
//
// A reference to an entity (or, in a marked section, a parameter entity)
// that the receiving document lacks brings its declaration along; one the
// receiving document declares alike points at that declaration.  One the
// receiving document declares with another text (or kind, identifiers or
// notation) would come to stand for that other text: such a paste or move
// is refused before anything changes, with a failure naming the entity.
#pragma once

#include <string>

#include "libnvlocal/app_fail.h"

class DocNode;
class Document;

class EntityClashFailure : public AppFail {
 public:
  explicit EntityClashFailure(std::string name);
  ~EntityClashFailure() override;

  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::string cause_;
};

// Raises EntityClashFailure for the first reference among the nodes from
// `first` up to `end` (document order; null: to the end) of `source`
// whose entity `target` declares otherwise.
void refuse_entity_clashes(const Document& source, DocNode* first, DocNode* end, const Document& target);
