// ArgCursor: reads the argument list of a native primitive or method.
//
// Getters take the next argument and convert it; peeks test it without
// taking it and never raise; end checks refuse missing or surplus
// arguments.  Every error is an interpreter report {LESSARGS | INVARGS |
// MOREARGS, "psi", cursor name[, offending argument]} raised to native code
// as script_error_failure; the evaluator's catch frame turns it back into
// the script error.  With no catch frame armed the raise returns, the getter
// answers 0 / null / false and the failure stays pending.
//
// The cursor owns no heap memory and registers no roots (a raise may
// abandon it); the argument list stays reachable through the evaluator.
// At most 8 lists may be entered at once.
#pragma once

#include <cstdint>

#include "libnvlocal/script_obj.h"
#include "libpsi/cell.h"

class ArgCursor : public ObjectBase {
 public:
  ArgCursor(const char* name, Cell* arguments);
  ~ArgCursor() override;
  ObjectBase* clone() override;

  void rewind();
  const char* primitiveName() const { return name_; }
  Cell* next();
  void invalid(Cell* offending);

  int32_t getInt();
  double getReal();
  const char* getString();
  bool getBool();
  char getChar();
  Cell* getSymbol();
  void* getAlien(int alien_type);
  int32_t getFixnum();
  Cell* getProcedure();
  Cell* getEmptyList();
  void* getObject(const char* class_name);
  void* getAnyObject();

  bool peekIsObject(const char* class_name) const;
  bool peekIsAnyObject() const;
  bool peekIsFixnum() const;
  bool peekIsFlonum() const;
  bool peekIsString() const;
  bool peekIsBool() const;
  bool peekIsChar() const;
  bool peekIsSymbol() const;
  bool peekIsAlien() const;
  bool peekIsProcedure() const;
  bool peekIsList() const;
  long peekListLength() const;

  void enterList();
  void leaveList();

  bool atEnd() const { return position_ == Pnil; }
  bool atEndOrNil() const;
  void finish();
  void requireMore();

 private:
  static constexpr int kMaxDepth = 8;
  void raise(const char* symbol, Cell* object);
  Cell* peek() const;  // the next argument, or null at the end

  const char* name_;
  Cell* arguments_;
  Cell* position_;
  Cell* nesting_[kMaxDepth] = {};
  int16_t depth_ = 0;
};
