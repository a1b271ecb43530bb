cmake_minimum_required(VERSION 3.25)
# Fails when a source file includes a header of a layer above its own, or of
# a sibling layer. Run as: cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake
#
# A layer is a folder of src/; a folder inside another one (print/preview in
# print) is a layer of its own, above or beside the outer one. A file, and an
# included header, belongs to the deepest layer folder that holds it.
#
# The layers, lowest first; a folder may include its own headers and those of
# the folders it lists.
set(allowed_db "db")
set(allowed_core "db;core")
set(allowed_design "db;core;design")
set(allowed_quantity "db;core;design;quantity")
set(allowed_document "db;core;design;quantity;document")
# File formats, the page drawing and the widgets stand side by side on the
# core, whose top is the open project's document.
set(allowed_exchange "db;core;design;quantity;document;exchange")
set(allowed_print "db;core;design;quantity;document;print")
set(allowed_widgets "db;core;design;quantity;document;widgets")
set(allowed_sheets "db;core;design;quantity;document;exchange;widgets;sheets")
set(allowed_plot "db;core;design;quantity;document;exchange;widgets;plot")
set(allowed_print/preview "db;core;design;quantity;document;exchange;print;widgets;print/preview")
set(allowed_app "db;core;design;quantity;document;exchange;print;widgets;sheets;plot;print/preview;app")
# The command-line tool runs without windows.
set(allowed_cli "db;core;design;quantity;document;exchange;print;cli")
set(layers db core design quantity document exchange print widgets sheets plot print/preview app cli)

# The layer of a path relative to src/ ("print/preview/X.h", "print/X.cpp"):
# the longest layer folder it lies in, or "" for none.
function(layer_of path out)
  set(found "")
  foreach(layer IN LISTS layers)
    string(LENGTH "${layer}" length)
    string(LENGTH "${found}" foundLength)
    string(FIND "${path}" "${layer}/" at)
    if(at EQUAL 0 AND length GREATER foundLength)
      set(found "${layer}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(violations "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(rel IN LISTS files)
    # A file of a deeper layer is checked with that layer.
    layer_of("${rel}" own)
    if(NOT own STREQUAL layer)
      continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${rel}" includes REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      layer_of("${header}" target)
      if(target STREQUAL "" OR NOT target IN_LIST allowed_${layer})
        list(APPEND violations "${rel}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes that run upward or sideways between layers:\n  ${text}")
endif()
message(STATUS "Every include runs downward.")
