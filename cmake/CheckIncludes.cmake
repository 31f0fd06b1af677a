# Refuses includes that go up a layer: platform <- model <- document <-
# views <- ui <- app, and the layers of the ERP service and of the server
# projects and of the file exchange beside the views and each other (above the document, below ui),
# and window-system headers only in platform/gui, views, ui and app. Inside
# the model the rooms go the same way: core <- formula <- records <-
# calendars <- options <- schedule <- registers, and a header of a schedule/
# folder includes no header of another schedule/ folder (project/ gathers
# them; run/ may include tasks/). The views go in rooms the same way: the
# base (the views' own files, docview, viewpart, timescale, paint, controls,
# grid) <- gantt <- the other charts. The window's parts go in rooms too, a
# folder each: ribbon <- lists <- dialogs <- panes <- panel <- properties <-
# frame. No include climbs out of its folder with "../".
#
# Script mode: cmake -DROOT=<folder that holds the layers> -DDIR=<folder to
# check> [-DSTAMP=<file written when clean>] [-DCLIMBING_ONLY=ON] -P CheckIncludes.cmake
# CLIMBING_ONLY keeps the rule against "../" alone, for the tests: their
# folders bear the layers' names, but a test may use the fixtures of any
# layer its program links.
# Each offending line is reported as "file:line: ... includes ...", and the
# script fails when there is any.

if(NOT ROOT OR NOT DIR)
  message(FATAL_ERROR "CheckIncludes: ROOT and DIR are required")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
get_filename_component(DIR "${DIR}" ABSOLUTE)

set(window_headers "wx|gtk|gdk")
# The rooms of the model, lowest first.
set(model_rooms core formula records calendars options schedule registers)

# The rooms of the views, lowest first: the folders of the base, the Gantt
# chart, and the charts that stand on it.
set(view_base_folders docview viewpart timescale paint controls grid)
set(view_chart_folders almanac budget calendar form graph map matrix placediagram timetable)
list(JOIN view_chart_folders "|" view_charts)

# The rooms of the window's parts, lowest first (src/ui/CMakeLists.txt).
set(ui_rooms ribbon lists dialogs panes panel properties frame)

# The room of a views file and the views folders it must not include (a
# regular expression over the included path); empty outside the views.
function(view_room_of rel out_room out_forbidden)
  set(room "")
  set(forbidden "")
  if(rel MATCHES "^views/[^/]+$")
    set(room "base")
  elseif(rel MATCHES "^views/([^/]+)/")
    set(folder "${CMAKE_MATCH_1}")
    list(FIND view_base_folders "${folder}" at)
    if(at GREATER -1)
      set(room "base")
    elseif(folder STREQUAL "gantt")
      set(room "gantt")
    else()
      set(room "charts")
    endif()
  endif()
  if(room STREQUAL "base")
    set(forbidden "^views/(gantt|${view_charts})/")
  elseif(room STREQUAL "gantt")
    set(forbidden "^views/(${view_charts})/")
  endif()
  set(${out_room} "${room}" PARENT_SCOPE)
  set(${out_forbidden} "${forbidden}" PARENT_SCOPE)
endfunction()

# The layer of a file by its folder below ROOT, and the include targets that
# it must not name (a regular expression over the included path).
function(forbidden_for rel out_layer out_pattern)
  set(layer "")
  set(pattern "")
  if(rel MATCHES "^platform/gui/")
    set(layer "platform/gui")
    set(pattern "^(model|document|views|erp|server|exchange|ui|app)/")
  elseif(rel MATCHES "^platform/")
    set(layer "platform")
    set(pattern "^(platform/gui|model|document|views|erp|server|exchange|ui|app)/|^(${window_headers})/")
  elseif(rel MATCHES "^model/")
    set(layer "model")
    set(pattern "^(platform/gui|document|views|erp|server|exchange|ui|app)/|^(${window_headers})/")
  elseif(rel MATCHES "^document/")
    set(layer "document")
    set(pattern "^(platform/gui|views|erp|server|exchange|ui|app)/|^(${window_headers})/")
  elseif(rel MATCHES "^erp/")
    set(layer "erp")
    set(pattern "^(platform/gui|views|server|exchange|ui|app)/|^(${window_headers})/")
  elseif(rel MATCHES "^server/")
    set(layer "server")
    set(pattern "^(platform/gui|views|erp|exchange|ui|app)/|^(${window_headers})/")
  elseif(rel MATCHES "^exchange/")
    set(layer "exchange")
    set(pattern "^(platform/gui|views|erp|server|ui|app)/|^(${window_headers})/")
  elseif(rel MATCHES "^views/")
    set(layer "views")
    set(pattern "^(erp|server|exchange|ui|app)/")
  elseif(rel MATCHES "^ui/")
    set(layer "ui")
    set(pattern "^app/")
  endif()
  set(${out_layer} "${layer}" PARENT_SCOPE)
  set(${out_pattern} "${pattern}" PARENT_SCOPE)
endfunction()

# The room of a file of a layer in rooms (model or ui, with its rooms lowest
# first) and the layer's folders it may include (a regular expression over
# the included path); empty for a file outside the rooms.
function(room_of rel layer rooms out_room out_allowed)
  set(room "")
  set(allowed "")
  if(rel MATCHES "^${layer}/([^/]+)/")
    list(FIND rooms "${CMAKE_MATCH_1}" at)
    if(at GREATER -1)
      set(room "${CMAKE_MATCH_1}")
      list(SUBLIST rooms 0 ${at} below)
      list(APPEND below "${room}")
      list(JOIN below "|" below)
      set(allowed "^${layer}/(${below})/")
    endif()
  endif()
  set(${out_room} "${room}" PARENT_SCOPE)
  set(${out_allowed} "${allowed}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files "${DIR}/*.h" "${DIR}/*.hpp" "${DIR}/*.cpp" "${DIR}/*.inc")
list(SORT files)
set(faults "")
foreach(file ${files})
  file(RELATIVE_PATH rel "${ROOT}" "${file}")
  forbidden_for("${rel}" layer pattern)
  # An include that climbs out of its folder ("../") would reach any layer
  # past the rules below, in every folder.
  file(STRINGS "${file}" climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?\\.\\./")
  foreach(line IN LISTS climbing)
    file(READ "${file}" content)
    string(FIND "${content}" "${line}" pos)
    string(SUBSTRING "${content}" 0 ${pos} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks at)
    math(EXPR at "${at} + 1")
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" target "${line}")
    list(APPEND faults "${file}:${at}: ${rel} includes ${target}, a path that climbs out of its folder")
  endforeach()
  if(NOT pattern OR CLIMBING_ONLY)
    continue()
  endif()
  room_of("${rel}" model "${model_rooms}" room allowed)
  if(room)
    set(layer "model/${room}")
  endif()
  view_room_of("${rel}" view_room view_forbidden)
  room_of("${rel}" ui "${ui_rooms}" ui_room ui_allowed)
  # The folder of a schedule/ header, for the rule between those folders.
  set(folder "")
  if(rel MATCHES "^model/schedule/([^/]+)/.*\\.(h|hpp|inc)$")
    if(NOT CMAKE_MATCH_1 STREQUAL "project")
      set(folder "${CMAKE_MATCH_1}")
    endif()
  endif()
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    set(bad FALSE)
    set(who "the ${layer} layer")
    set(why "which lies above it")
    if(target MATCHES "${pattern}")
      set(bad TRUE)
    elseif(room AND target MATCHES "^model/" AND NOT target MATCHES "${allowed}")
      set(bad TRUE)
    elseif(view_forbidden AND target MATCHES "${view_forbidden}")
      set(bad TRUE)
      set(who "the views ${view_room} room")
      set(why "a room of the views above it")
    elseif(ui_room AND target MATCHES "^ui/" AND NOT target MATCHES "${ui_allowed}")
      set(bad TRUE)
      set(who "the ui ${ui_room} room")
      set(why "a room of the window's parts above it")
    elseif(folder AND target MATCHES "^model/schedule/([^/]+)/")
      set(other "${CMAKE_MATCH_1}")
      if(NOT other STREQUAL folder AND NOT (folder STREQUAL "run" AND other STREQUAL "tasks"))
        set(bad TRUE)
        set(who "the model/schedule/${folder} header")
        set(why "a header of another schedule folder (project/ gathers them)")
      endif()
    endif()
    if(bad)
      # The line number is looked up only for a fault.
      file(READ "${file}" content)
      string(FIND "${content}" "${line}" pos)
      string(SUBSTRING "${content}" 0 ${pos} before)
      string(REGEX MATCHALL "\n" breaks "${before}")
      list(LENGTH breaks at)
      math(EXPR at "${at} + 1")
      list(APPEND faults "${file}:${at}: ${who} includes ${target}, ${why}")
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
