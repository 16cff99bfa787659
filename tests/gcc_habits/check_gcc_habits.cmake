# Finds, in seconds, code that the plain Release build with GCC 12
# (warnings as errors, no precompiled headers) rejects while the clang test
# build takes it, so that `make test` fails on it without a GCC compile:
#
#   unbraced check: in tests/ and bench/, EXPECT_* or ASSERT_* as the
#     unbraced body of an if (on its line or the next) with no else after
#     it.  The macro ends in an if/else of its own and GCC warns of an
#     ambiguous else.
#   literal + call: outside tests/ (whose programs build with
#     -Wno-restrict), a one-character string literal as the left operand of
#     + with the string a call returns, as in "(" + name().  GCC 12 at -O3
#     warns falsely of an overlap in the inlined insert; append instead.
#   Qt after X11: a Qt header included after an <X11/...> one in one file.
#     Xlib's macros (None, Bool, Status) break Qt's declarations; only a
#     precompiled header that already holds Qt hides it.
#
#   cmake -DSOURCE_DIR=<tree> [-DSKIP=<folder>] -P check_gcc_habits.cmake
#
# The tree's folders are its top folders but hidden ones and build folders
# (with a CMakeCache.txt); SKIP leaves a folder out.  The
# patterns are read line by line and are meant to be simple, not to parse
# C++: a line comment is dropped first.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> [-DSKIP=<folder>] -P check_gcc_habits.cmake")
endif()

# Lines are kept in a CMake list, so the characters a list reads specially
# stand in for themselves as control characters while a file is checked.
string(ASCII 1 kSemicolon)
string(ASCII 2 kBackslash)
string(ASCII 3 kOpenBracket)
string(ASCII 4 kCloseBracket)

# The lines of a file, as a list; a quote in a character literal is
# written Q, so that string literals pair up.
function(read_lines path out)
  file(READ "${path}" text)
  string(REPLACE "\\" "${kBackslash}" text "${text}")
  string(REPLACE "'\"'" "'Q'" text "${text}")
  string(REPLACE "'${kBackslash}\"'" "'Q'" text "${text}")
  string(REPLACE ";" "${kSemicolon}" text "${text}")
  string(REPLACE "[" "${kOpenBracket}" text "${text}")
  string(REPLACE "]" "${kCloseBracket}" text "${text}")
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(without_comment line out)
  string(REGEX REPLACE "^[ \t]*//.*" "" line "${line}")
  string(REGEX REPLACE "[ \t]//[ \t].*" "" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

set(if_head "(^|[^A-Za-z0-9_#])if[ \t]*(constexpr[ \t]*)?\\(.*\\)[ \t]*")
set(check_macro "(EXPECT|ASSERT)_[A-Z0-9_]*[ \t]*\\(")

# Unbraced checks, as "file:line: what", onto faults.  A check found waits
# for the line that ends its statement (in ";"), and that for the next
# line that is not blank, which must not begin with else.
function(find_unbraced_checks file lines)
  set(found "")
  set(number 0)
  set(head "")       # the line of an if whose body may start on the next
  set(open "")       # the line of an if whose check has not ended yet
  set(ended "")      # the line of an if whose check has ended
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    without_comment("${line}" line)
    if(NOT ended STREQUAL "" AND NOT line MATCHES "^[ \t]*$")
      if(NOT line MATCHES "^[ \t]*else([^A-Za-z0-9_]|$)")
        list(APPEND found "${file}:${ended}: a check as the unbraced body of an if")
      endif()
      set(ended "")
    endif()
    if(NOT head STREQUAL "" AND line MATCHES "^[ \t]*${check_macro}")
      set(open "${head}")
    elseif(line MATCHES "${if_head}${check_macro}")
      set(open "${number}")
    endif()
    set(head "")
    if(open STREQUAL "" AND line MATCHES "${if_head}$")
      set(head "${number}")
    endif()
    if(NOT open STREQUAL "" AND line MATCHES "${kSemicolon}[ \t]*else([^A-Za-z0-9_]|$)")
      set(open "")
    elseif(NOT open STREQUAL "" AND line MATCHES "${kSemicolon}[ \t]*$")
      set(ended "${open}")
      set(open "")
    endif()
  endforeach()
  if(NOT ended STREQUAL "")
    list(APPEND found "${file}:${ended}: a check as the unbraced body of an if")
  endif()
  set(faults ${faults} ${found} PARENT_SCOPE)
endfunction()

set(one_char_literal "\"([^\"${kBackslash}]|${kBackslash}.)\"")
set(call "([A-Za-z_][A-Za-z0-9_]*(::|\\.|->))*[A-Za-z_][A-Za-z0-9_]*[ \t]*\\(")

function(find_literal_plus_call file lines)
  set(found "")
  set(number 0)
  set(previous "")
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    without_comment("${line}" line)
    # The literal must not itself be the right operand of + or the tail of
    # adjacent literals, on its line or at the end of the line before.
    if(line MATCHES "(^|[^+\" \t])[ \t]*${one_char_literal}[ \t]*\\+[ \t]*${call}")
      if(NOT CMAKE_MATCH_1 STREQUAL "" OR NOT previous MATCHES "[+\"][ \t]*$")
        list(APPEND found "${file}:${number}: a one-character literal + a call's string")
      endif()
    endif()
    if(NOT line MATCHES "^[ \t]*$")
      set(previous "${line}")
    endif()
  endforeach()
  set(faults ${faults} ${found} PARENT_SCOPE)
endfunction()

function(find_qt_after_x11 file)
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  set(x11 FALSE)
  foreach(line IN LISTS includes)
    if(line MATCHES "<X11/")
      set(x11 TRUE)
    elseif(x11 AND line MATCHES "<Qt?[A-Z][A-Za-z]*[>/]")
      set(faults ${faults} "${file}: a Qt header included after an X11 one" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# ---- the tree ----
file(GLOB tops LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(files "")
foreach(top IN LISTS tops)
  if(IS_DIRECTORY "${SOURCE_DIR}/${top}" AND NOT top MATCHES "^[.]"
     AND NOT EXISTS "${SOURCE_DIR}/${top}/CMakeCache.txt")
    file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
         "${SOURCE_DIR}/${top}/*.h" "${SOURCE_DIR}/${top}/*.cpp")
    list(APPEND files ${found})
  endif()
endforeach()
if(SKIP)
  list(FILTER files EXCLUDE REGEX "^${SKIP}/")
endif()

set(faults "")
foreach(file IN LISTS files)
  file(READ "${SOURCE_DIR}/${file}" text)
  if(file MATCHES "^(tests|bench)/")
    if(text MATCHES "if[ \t]*(constexpr[ \t]*)?\\([^\n]*\\)[ \t]*\n?[ \t]*${check_macro}")
      read_lines("${SOURCE_DIR}/${file}" lines)
      find_unbraced_checks("${file}" "${lines}")
    endif()
  endif()
  if(NOT file MATCHES "^tests/" AND text MATCHES "\"([^\"\\\\]|\\\\.)\"[ \t]*\\+")
    read_lines("${SOURCE_DIR}/${file}" lines)
    find_literal_plus_call("${file}" "${lines}")
  endif()
  if(text MATCHES "<X11/")
    find_qt_after_x11("${file}")
  endif()
endforeach()

list(LENGTH files file_count)
if(faults)
  list(LENGTH faults fault_count)
  list(JOIN faults "\n  " text)
  string(REPLACE "${kSemicolon}" ";" text "${text}")
  message(FATAL_ERROR "${fault_count} places GCC rejects:\n  ${text}")
endif()
message(STATUS "gcc_habits: ${file_count} files hold nothing GCC rejects")
