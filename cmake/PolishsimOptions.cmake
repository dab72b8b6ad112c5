# SPDX-License-Identifier: GPL-3.0-or-later

# Warnings and sanitizer flags shared by every target of the project.
function(polishsim_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

if(POLISHSIM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
# Release programs are hardened as Debian builds its packages (dpkg-buildflags with
# hardening=+all): the C library checks the sizes the compiler knows in its string and memory
# calls, and functions with arrays on the stack check a canary before they return (the linker's
# relro and bind-now are set on the programs, cmake/PolishsimInstall.cmake). The package's build
# (debian/rules) passes the same flags from dpkg-buildflags; the sanitizer and fuzz builds check
# those calls themselves.
if(NOT POLISHSIM_SANITIZE AND NOT POLISHSIM_FUZZ)
  add_compile_options("$<$<CONFIG:Release>:-U_FORTIFY_SOURCE>" "$<$<CONFIG:Release>:-D_FORTIFY_SOURCE=2>"
                      "$<$<CONFIG:Release>:-fstack-protector-strong>")
endif()

# A core library: one folder, one static target, no Qt.
function(polishsim_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  polishsim_target_defaults(${name})
endfunction()

# A GoogleTest program; GUI tests get the offscreen platform.
function(polishsim_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock)
  if(NOT ARG_GUI)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  polishsim_target_defaults(${name})
  if(ARG_GUI)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_MODE PRE_TEST)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
