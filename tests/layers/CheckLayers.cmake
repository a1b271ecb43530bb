cmake_minimum_required(VERSION 3.25)
# Fails when a source file includes a header of a layer above its own, or of
# a sibling layer. Run as: cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake
#
# The layers, lowest first; a folder may include its own headers and those of
# the folders it lists.
set(allowed_db "db")
set(allowed_core "db;core")
set(allowed_design "db;core;design")
set(allowed_quantity "db;core;design;quantity")
set(allowed_document "db;core;design;quantity;document")
set(allowed_widgets "db;core;design;quantity;document;widgets")
set(allowed_sheets "db;core;design;quantity;document;widgets;sheets")
set(allowed_plot "db;core;design;quantity;document;widgets;plot")
set(allowed_print "db;core;design;quantity;document;widgets;print")
set(allowed_app "db;core;design;quantity;document;widgets;sheets;plot;print;app")
# The command-line tool runs without windows.
set(allowed_cli "db;core;design;quantity;document;print;cli")
set(layers db core design quantity document widgets sheets plot print app cli)

set(violations "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" target "${line}")
      if(NOT target IN_LIST allowed_${layer})
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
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
