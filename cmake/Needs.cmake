# What the build and its tests need from the system, each named with the Debian package it comes
# from, so that a machine without one is told at configure time which package to install, not by
# a build or a test that fails or skips later for want of it. A library is found with
# brenlow_find_package where it is used; each test folder states what its tests run beside them,
# and tests/CMakeLists.txt reports what is missing once, at the end.
#
# With BRENLOW_REQUIRE_TEST_NEEDS (CI's presets) a missing one fails the configure step; without
# it, a developer's build says what is missing and the tests that need it fail or skip.
option(BRENLOW_REQUIRE_TEST_NEEDS "Fail configuring when a program or file the tests need is missing"
       OFF)

# brenlow_test_needs(PROGRAM name | FILE path | PYTHON module  PACKAGE debian-package  FOR why
#                    [INTERPRETER python]): a module is imported by the python3 first on PATH, or
# by INTERPRETER where the test names one.
function(brenlow_test_needs kind what)
  cmake_parse_arguments(PARSE_ARGV 2 need "" "PACKAGE;FOR;INTERPRETER" "")
  if(kind STREQUAL PROGRAM)
    find_program(BRENLOW_TOOL_${what} ${what})
    set(found ${BRENLOW_TOOL_${what}})
  elseif(kind STREQUAL FILE)
    if(EXISTS ${what})
      set(found TRUE)
    endif()
  elseif(kind STREQUAL PYTHON)
    find_program(BRENLOW_TOOL_python3 python3)
    set(python ${BRENLOW_TOOL_python3})
    if(need_INTERPRETER)
      set(python ${need_INTERPRETER})
    endif()
    if(python)
      execute_process(COMMAND ${python} -c "import ${what}"
                      RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
      if(status EQUAL 0)
        set(found TRUE)
      endif()
    endif()
  else()
    message(FATAL_ERROR "brenlow_test_needs: unknown kind ${kind}")
  endif()
  if(NOT found)
    set_property(GLOBAL APPEND PROPERTY BRENLOW_MISSING_NEEDS
                 "${what} (Debian package ${need_PACKAGE}), for ${need_FOR}")
    set_property(GLOBAL APPEND PROPERTY BRENLOW_MISSING_PACKAGES ${need_PACKAGE})
  endif()
endfunction()

# A library found with find_package, or the configure step stops with the package it comes from.
macro(brenlow_find_package name package)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR "${name} is missing: install the Debian package ${package} "
                        "(scripts/setup installs what its lists name)")
  endif()
endmacro()

function(brenlow_report_test_needs)
  get_property(missing GLOBAL PROPERTY BRENLOW_MISSING_NEEDS)
  if(NOT missing)
    return()
  endif()
  get_property(packages GLOBAL PROPERTY BRENLOW_MISSING_PACKAGES)
  list(REMOVE_DUPLICATES packages)
  list(JOIN missing "\n  " lines)
  list(JOIN packages " " install)
  string(CONCAT text "The tests need what this machine lacks:\n  ${lines}\n"
         "Install it with: apt-get install --no-install-recommends ${install}")
  if(BRENLOW_REQUIRE_TEST_NEEDS)
    message(FATAL_ERROR "${text}")
  else()
    message(WARNING "${text}")
  endif()
endfunction()
