// ScriptObj and ObjectBase: the bases of every object scripts can see.
//
// The bases live in the foundation layer because failures, containers and
// streams derive from them, while the interpreter sits above.  Everything a
// base operation needs from the interpreter (marking a twin, the shared
// "scriptobj" instance, fatal errors, making and destroying twins, sending
// messages) goes through ScriptObjHooks, which the interpreter fills when it
// starts.  Until then an object has no twin and behaves through the base
// operations alone.
//
// The virtual operations keep this slot order: destructor, markMe,
// describe, getMe, setMe, className; ObjectBase appends clone and two spare
// operations answering 0.
#pragma once

struct Cell;  // a script value; defined by the interpreter

class ScriptObj;

// Interpreter services used by the bases.  Null entries mean the
// interpreter is not running.
struct ScriptObjHooks {
  // The shared "scriptobj" instance, or null before it exists.
  Cell* (*shared_instance)() = nullptr;
  // Marks a cell for the collector unless it is marked already.
  void (*mark_cell)(Cell* cell) = nullptr;
  // Ends the program with an interpreter fatal error.
  void (*fatal)(const char* message) = nullptr;
  // Twin operations (see the script twin layer of the interpreter).
  Cell* (*make_me)(ScriptObj* object, Cell* arguments) = nullptr;
  Cell* (*make_me_with_data)(ScriptObj* object, void* data) = nullptr;
  void (*destroy_me)(Cell* twin) = nullptr;
  Cell* (*send)(ScriptObj* object, Cell* message, Cell* arguments, bool raise) = nullptr;
};

ScriptObjHooks& script_obj_hooks();

class ScriptObj {
 public:
  ScriptObj() = default;
  ScriptObj(const ScriptObj&) = default;
  ScriptObj& operator=(const ScriptObj&) = default;
  virtual ~ScriptObj();
  virtual void markMe();
  virtual const char* describe();
  virtual Cell* getMe();
  virtual void setMe(Cell* twin);
  virtual const char* className();

  Cell* makeMe(Cell* arguments);
  Cell* makeMeWithData(void* data);
  Cell* makeMeSelf() { return makeMeWithData(this); }
  static void destroyMe(Cell* twin);
  Cell* send(Cell* message, Cell* arguments);
  Cell* sendNoRaise(Cell* message, Cell* arguments);
};

class ObjectBase : public ScriptObj {
 public:
  virtual ObjectBase* clone();
  virtual long spare1() { return 0; }
  virtual long extraSize() { return 0; }
};

// Gives a class a twin member of its own, named in scripts by `name`.
#define DECLARESCRIPTOBJ(name)                                \
 private:                                                     \
  Cell* twin_ = nullptr;                                      \
                                                              \
 public:                                                      \
  Cell* getMe() override { return twin_; }                    \
  void setMe(Cell* twin) override { twin_ = twin; }           \
  const char* className() override { return name; }           \
                                                              \
 private:
