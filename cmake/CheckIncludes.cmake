# Refuses includes that go up a layer: platform <- model <- document <-
# views <- ui <- app, and the layers of the ERP service and of the server
# projects beside the views and each other (above the document, below ui),
# with the model's core (values, time, texts and the work-time arithmetic)
# below the rest of the model, and window-system headers only in
# platform/gui, views, ui and app.
#
# Script mode: cmake -DROOT=<folder that holds the layers> -DDIR=<folder to
# check> [-DSTAMP=<file written when clean>] -P CheckIncludes.cmake
# Each offending line is reported as "file:line: ... includes ...", and the
# script fails when there is any.

if(NOT ROOT OR NOT DIR)
  message(FATAL_ERROR "CheckIncludes: ROOT and DIR are required")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
get_filename_component(DIR "${DIR}" ABSOLUTE)

set(window_headers "wx|gtk|gdk")

# The layer of a file by its folder below ROOT, and the include targets that
# it must not name (a regular expression over the included path).
function(forbidden_for rel out_layer out_pattern)
  set(layer "")
  set(pattern "")
  if(rel MATCHES "^platform/gui/")
    set(layer "platform/gui")
    set(pattern "^(model|document|views|erp|server|ui|app)/")
  elseif(rel MATCHES "^platform/")
    set(layer "platform")
    set(pattern "^(platform/gui|model|document|views|erp|server|ui|app)/|^(${window_headers})/")
  elseif(rel MATCHES "^model/core/")
    set(layer "model/core")
    # The core stands on the platform and on itself alone; the rest of the
    # model is refused below.
    set(pattern "^(platform/gui|document|views|erp|server|ui|app)/|^(${window_headers})/")
  elseif(rel MATCHES "^model/")
    set(layer "model")
    set(pattern "^(platform/gui|document|views|erp|server|ui|app)/|^(${window_headers})/")
  elseif(rel MATCHES "^document/")
    set(layer "document")
    set(pattern "^(platform/gui|views|erp|server|ui|app)/|^(${window_headers})/")
  elseif(rel MATCHES "^erp/")
    set(layer "erp")
    set(pattern "^(platform/gui|views|server|ui|app)/|^(${window_headers})/")
  elseif(rel MATCHES "^server/")
    set(layer "server")
    set(pattern "^(platform/gui|views|erp|ui|app)/|^(${window_headers})/")
  elseif(rel MATCHES "^views/")
    set(layer "views")
    set(pattern "^(erp|server|ui|app)/")
  elseif(rel MATCHES "^ui/")
    set(layer "ui")
    set(pattern "^app/")
  endif()
  set(${out_layer} "${layer}" PARENT_SCOPE)
  set(${out_pattern} "${pattern}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files "${DIR}/*.h" "${DIR}/*.hpp" "${DIR}/*.cpp" "${DIR}/*.inc")
list(SORT files)
set(faults "")
foreach(file ${files})
  file(RELATIVE_PATH rel "${ROOT}" "${file}")
  forbidden_for("${rel}" layer pattern)
  if(NOT pattern)
    continue()
  endif()
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    set(bad FALSE)
    if(target MATCHES "${pattern}")
      set(bad TRUE)
    elseif(layer STREQUAL "model/core" AND target MATCHES "^model/" AND NOT target MATCHES "^model/core/")
      set(bad TRUE)
    endif()
    if(bad)
      # The line number is looked up only for a fault.
      file(READ "${file}" content)
      string(FIND "${content}" "${line}" pos)
      string(SUBSTRING "${content}" 0 ${pos} before)
      string(REGEX MATCHALL "\n" breaks "${before}")
      list(LENGTH breaks at)
      math(EXPR at "${at} + 1")
      list(APPEND faults "${file}:${at}: the ${layer} layer includes ${target}, which lies above it")
    endif()
  endforeach()
endforeach()

if(faults)
  # One plain line a fault, as compilers write them, for editors to follow.
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "${count} include(s) against the layer order")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "")
endif()
