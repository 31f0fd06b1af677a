# The layer check of the build, run on small probe trees: each case puts one
# file with one include into an otherwise clean tree and expects the check to
# pass or to fail naming that file and line.
#
# cmake -DCHECK=<CheckIncludes.cmake> -DSOURCE=<the real src folder> -DWORK=<scratch folder> -P IncludeCheckTest.cmake

# folder and kind of the file below src | the line | pass or fail
set(cases
  "platform/Probe.h|#include \"model/core/Time.h\"|fail"
  "platform/Probe.h|#include \"model/schedule/tasks/Task.h\"|fail"
  "platform/Probe.cpp|#include <wx/window.h>|fail"
  "platform/Probe.cpp|#include \"platform/gui/Surface.h\"|fail"
  "platform/Probe.cpp|#include <glib.h>|pass"
  "platform/gui/Probe.cpp|#include <wx/window.h>|pass"
  "platform/gui/Probe.cpp|#include \"document/VexoDoc.h\"|fail"
  "model/registers/Probe.h|#include \"document/VexoDoc.h\"|fail"
  "model/registers/Probe.h|#include <document/VexoDoc.h>|fail"
  "model/registers/Probe.cpp|  #  include <wx/string.h>|fail"
  "model/registers/Probe.cpp|#include <gtk/gtk.h>|fail"
  "model/registers/Probe.cpp|#include \"views/grid/GridWnd.h\"|fail"
  "model/registers/Probe.cpp|#include \"ui/frame/MainFrame.h\"|fail"
  "model/registers/Probe.cpp|#include \"app/VexoApp.h\"|fail"
  "model/registers/Probe.cpp|#include \"platform/Text.h\"|pass"
  "model/registers/Probe.cpp|#include \"model/core/Values.h\"|pass"
  "model/registers/Probe.cpp|// #include \"document/VexoDoc.h\"|pass"
  "model/registers/Probe.cpp|#include \"model/schedule/project/Project.h\"|pass"
  "model/core/Probe.h|#include \"model/schedule/tasks/Task.h\"|fail"
  "model/core/Probe.h|#include \"model/calendars/Calendar.h\"|fail"
  "model/core/Probe.h|#include \"document/VexoDoc.h\"|fail"
  "model/core/Probe.h|#include \"model/core/Time.h\"|pass"
  "model/core/Probe.h|#include \"platform/Archive.h\"|pass"
  "model/formula/Probe.h|#include \"model/records/BaseData.h\"|fail"
  "model/formula/Probe.cpp|#include \"model/core/Types.h\"|pass"
  "model/records/Probe.cpp|#include \"model/calendars/Calendar.h\"|fail"
  "model/records/Probe.h|#include \"model/schedule/project/Project.h\"|fail"
  "model/records/archive/Probe.cpp|#include \"model/schedule/project/DocumentBase.h\"|fail"
  "model/records/Probe.cpp|#include \"model/formula/FormulaParser.h\"|pass"
  "model/records/archive/Probe.cpp|#include \"model/records/BaseData.h\"|pass"
  "model/calendars/Probe.cpp|#include \"model/options/VexoData.h\"|fail"
  "model/calendars/Probe.h|#include \"model/schedule/project/Project.h\"|fail"
  "model/calendars/Probe.cpp|#include \"model/records/BaseHier.h\"|pass"
  "model/options/Probe.cpp|#include \"model/schedule/tasks/Task.h\"|fail"
  "model/options/Probe.cpp|#include \"model/calendars/WorkWeek.h\"|pass"
  "model/schedule/project/Probe.cpp|#include \"model/registers/Registers.h\"|fail"
  "model/schedule/project/Probe.h|#include \"model/options/VexoData.h\"|pass"
  "model/schedule/project/Probe.h|#include \"model/schedule/tasks/Task.h\"|pass"
  "model/schedule/places/Probe.h|#include \"model/schedule/resources/Res.h\"|fail"
  "model/schedule/places/Probe.h|#include \"model/schedule/places/Place.h\"|pass"
  "model/schedule/places/Probe.cpp|#include \"model/schedule/resources/Res.h\"|pass"
  "model/schedule/tasks/Probe.h|#include \"model/schedule/run/RunLinks.h\"|fail"
  "model/schedule/run/Probe.h|#include \"model/schedule/tasks/Task.h\"|pass"
  "model/schedule/run/Probe.h|#include \"model/schedule/places/Place.h\"|fail"
  "document/Probe.cpp|#include \"model/schedule/tasks/Task.h\"|pass"
  "document/Probe.cpp|#include \"views/gantt/GanttWnd.h\"|fail"
  "document/Probe.cpp|#include \"ui/frame/MainFrame.h\"|fail"
  "document/Probe.cpp|#include \"app/VexoApp.h\"|fail"
  "document/Probe.cpp|#include <wx/dc.h>|fail"
  "document/Probe.cpp|#include \"server/QumoSession.h\"|fail"
  "model/registers/Probe.cpp|#include \"server/OpenQumo.h\"|fail"
  "platform/Probe.h|#include \"server/QumoSession.h\"|fail"
  "server/Probe.cpp|#include \"document/VexoDoc.h\"|pass"
  "server/Probe.cpp|#include \"platform/Text.h\"|pass"
  "server/Probe.cpp|#include \"views/gantt/GanttWnd.h\"|fail"
  "server/Probe.cpp|#include \"ui/frame/MainFrame.h\"|fail"
  "server/Probe.h|#include \"app/VexoApp.h\"|fail"
  "server/Probe.cpp|#include <wx/string.h>|fail"
  "ui/Probe.cpp|#include \"server/OpenQumo.h\"|pass"
  "views/Probe.cpp|#include \"server/OpenQumo.h\"|fail"
  "server/Probe.cpp|#include \"erp/model/Task.h\"|fail"
  "erp/Probe.cpp|#include \"server/QumoSession.h\"|fail"
  "views/Probe.cpp|#include <wx/dc.h>|pass"
  "views/Probe.cpp|#include \"document/VexoDoc.h\"|pass"
  "views/Probe.cpp|#include \"ui/frame/MainFrame.h\"|fail"
  "ui/Probe.cpp|#include \"views/grid/GridWnd.h\"|pass"
  "ui/Probe.cpp|#include \"app/VexoApp.h\"|fail"
  "ui/Probe.cpp|#include \"erp/model/Task.h\"|pass"
  "erp/model/Probe.h|#include \"document/VexoDoc.h\"|pass"
  "erp/model/Probe.h|#include \"model/core/Time.h\"|pass"
  "erp/model/Probe.cpp|#include <cpprest/json.h>|pass"
  "erp/Probe.cpp|#include \"erp/model/Task.h\"|pass"
  "erp/model/Probe.h|#include \"views/grid/GridWnd.h\"|fail"
  "erp/Probe.cpp|#include \"ui/frame/MainFrame.h\"|fail"
  "erp/Probe.cpp|#include \"app/VexoApp.h\"|fail"
  "erp/Probe.cpp|#include \"platform/gui/Surface.h\"|fail"
  "erp/model/Probe.cpp|#include <wx/string.h>|fail"
  "platform/Probe.h|#include \"erp/model/Task.h\"|fail"
  "model/registers/Probe.h|#include \"erp/model/Task.h\"|fail"
  "model/core/Probe.h|#include \"erp/model/Task.h\"|fail"
  "document/Probe.cpp|#include \"erp/model/Task.h\"|fail"
  "views/Probe.cpp|#include \"erp/model/Task.h\"|fail"
  "model/registers/Probe.cpp|#include \"../../document/VexoDoc.h\"|fail"
  "views/gantt/Probe.h|#include \"../grid/GridWnd.h\"|fail"
  "ui/Probe.cpp|#include <views/../app/VexoApp.h>|fail"
  "app/Probe.cpp|#include \"../ui/frame/MainFrame.h\"|fail"
  "views/gantt/Probe.cpp|#include \"GanttWnd.h\"|pass"
  "views/gantt/Probe.cpp|#include \"views/grid/GridWnd.h\"|pass"
  "views/Probe.h|#include \"views/gantt/Gantt.h\"|fail"
  "views/viewpart/Probe.cpp|#include \"views/gantt/Gantt.h\"|fail"
  "views/viewpart/Probe.cpp|#include \"views/graph/Graph.h\"|fail"
  "views/docview/Probe.cpp|#include \"views/matrix/Matrix.h\"|fail"
  "views/timescale/Probe.cpp|#include \"views/gantt/Gantt.h\"|fail"
  "views/grid/Probe.h|#include \"views/form/Form.h\"|fail"
  "views/gantt/Probe.h|#include \"views/graph/Graph.h\"|fail"
  "views/gantt/Probe.cpp|#include \"views/placediagram/PlaceDiag.h\"|fail"
  "views/viewpart/Probe.cpp|#include \"../gantt/Gantt.h\"|fail"
  "views/grid/Probe.cpp|#include \"../../views/graph/Graph.h\"|fail"
  "views/viewpart/Probe.cpp|#include \"views/timescale/TimeScale.h\"|pass"
  "views/graph/Probe.cpp|#include \"views/gantt/Gantt.h\"|pass"
  "views/matrix/Probe.cpp|#include \"views/graph/Graph.h\"|pass"
  "views/almanac/Probe.h|#include \"views/viewpart/VexoViewPart.h\"|pass"
  "ui/Probe.cpp|#include \"views/graph/Graph.h\"|pass"
  "ui/ribbon/Probe.h|#include \"ui/frame/CommandRouter.h\"|fail"
  "ui/ribbon/Probe.cpp|#include \"ui/lists/PaneButtons.h\"|fail"
  "ui/lists/Probe.cpp|#include \"ui/dialogs/ValueDialogs.h\"|fail"
  "ui/lists/Probe.h|#include \"ui/panes/ProjView.h\"|fail"
  "ui/dialogs/Probe.cpp|#include \"ui/panes/ProblemList.h\"|fail"
  "ui/panes/Probe.cpp|#include \"ui/panel/CommonPanel.h\"|fail"
  "ui/panel/Probe.cpp|#include \"ui/frame/MainFrame.h\"|fail"
  "ui/panel/Probe.h|#include \"ui/properties/PropertiesWnd.h\"|fail"
  "ui/properties/Probe.cpp|#include \"ui/frame/MainFrame.h\"|fail"
  "ui/properties/Probe.cpp|#include \"../frame/MainFrame.h\"|fail"
  "ui/ribbon/Probe.cpp|#include \"ui/ribbon/StyleGallery.h\"|pass"
  "ui/dialogs/Probe.cpp|#include \"ui/lists/VexoRATUList.h\"|pass"
  "ui/panes/Probe.cpp|#include \"ui/lists/PaneButtons.h\"|pass"
  "ui/properties/Probe.cpp|#include \"ui/panel/PaneFrame.h\"|pass"
  "ui/frame/Probe.cpp|#include \"ui/properties/PropertiesWnd.h\"|pass"
)

# Every case is a file of its own in one tree, checked in one run (the
# check's further arguments after the list): each failing case must be
# named with its line, no passing case may be. Adds to `failures` and
# leaves what the check said in `said`.
function(check_probes root list)
  set(i 0)
  set(names "")
  foreach(entry IN LISTS ${list})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 path)
    list(GET parts 1 line)
    get_filename_component(folder "${path}" DIRECTORY)
    get_filename_component(ext "${path}" EXT)
    set(file "${root}/${folder}/Probe${i}${ext}")
    # A clean include before the probe line, so that the line number counts.
    file(WRITE "${file}" "// probe\n#include <string>\n${line}\n")
    list(APPEND names "${file}")
    math(EXPR i "${i} + 1")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DDIR=${root} ${ARGN} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(said "${out}${err}")
  if(rc EQUAL 0)
    message(SEND_ERROR "the check passed a tree with upward includes")
    math(EXPR failures "${failures} + 1")
  endif()
  set(i 0)
  foreach(entry IN LISTS ${list})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 path)
    list(GET parts 1 line)
    list(GET parts 2 expect)
    list(GET names ${i} file)
    string(FIND "${said}" "${file}:" named)
    string(FIND "${said}" "${file}:3: " namedAtLine)
    if(expect STREQUAL "pass" AND NOT named EQUAL -1)
      message(SEND_ERROR "${path} with '${line}' should pass, but the check named it")
      math(EXPR failures "${failures} + 1")
    elseif(expect STREQUAL "fail" AND namedAtLine EQUAL -1)
      message(SEND_ERROR "${path} with '${line}' should be named at line 3")
      math(EXPR failures "${failures} + 1")
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  set(failures ${failures} PARENT_SCOPE)
  set(said "${said}" PARENT_SCOPE)
endfunction()

set(failures 0)
set(root "${WORK}/probes/src")
file(REMOVE_RECURSE "${WORK}/probes")
file(WRITE "${root}/model/core/Clean.h" "#include \"model/core/Time.h\"\n#include \"platform/Text.h\"\n")
check_probes("${root}" cases)
string(FIND "${said}" "Clean.h" neighbour)
if(NOT neighbour EQUAL -1)
  message(SEND_ERROR "the check named a clean file")
  math(EXPR failures "${failures} + 1")
endif()
if(failures GREATER 0)
  message(STATUS "The check said:\n${said}")
endif()

# A tree whose only files pass is clean: the check succeeds and writes its
# stamp.
set(root "${WORK}/clean/src")
file(REMOVE_RECURSE "${WORK}/clean")
set(i 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  list(GET parts 1 line)
  list(GET parts 2 expect)
  if(expect STREQUAL "pass")
    get_filename_component(folder "${path}" DIRECTORY)
    get_filename_component(ext "${path}" EXT)
    file(WRITE "${root}/${folder}/Probe${i}${ext}" "${line}\n")
  endif()
  math(EXPR i "${i} + 1")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DDIR=${root} -DSTAMP=${WORK}/clean/stamp -P ${CHECK}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/clean/stamp")
  message(SEND_ERROR "a clean tree was refused:\n${err}")
  math(EXPR failures "${failures} + 1")
endif()

# The project's own sources are clean.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${SOURCE} -DDIR=${SOURCE} -P ${CHECK}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(SEND_ERROR "the sources break the layer order:\n${err}")
  math(EXPR failures "${failures} + 1")
endif()

# The tests' tree: only a climbing include is refused there, so a test of a
# lower layer may still use a fixture of a higher one.
set(test_cases
  "ui/frame/Probe.cpp|#include \"../../document/SampleProject.h\"|fail"
  "views/docview/Probe.cpp|#include \"../MouseEvents.h\"|fail"
  "model/Probe.h|#include <../TempFolder.h>|fail"
  "ui/frame/Probe.cpp|#include \"document/SampleProject.h\"|pass"
  "model/Probe.cpp|#include \"document/VexoDoc.h\"|pass"
  "views/Probe.cpp|#include \"ui/frame/MainFrame.h\"|pass"
  "ui/frame/Probe.cpp|#include \"TestDocumentView.h\"|pass")
set(root "${WORK}/test-probes/tests")
file(REMOVE_RECURSE "${WORK}/test-probes")
check_probes("${root}" test_cases -DCLIMBING_ONLY=TRUE)
if(failures GREATER 0)
  message(STATUS "The check said of the tests' tree:\n${said}")
endif()

# The project's own tests are clean.
get_filename_component(tests "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tests} -DDIR=${tests} -DCLIMBING_ONLY=TRUE -P ${CHECK}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(SEND_ERROR "the tests climb out of their folders:\n${err}")
  math(EXPR failures "${failures} + 1")
endif()

# No file of the records, the calendars or the options names a header of the
# schedule, the registers or the document.
set(lower "")
foreach(room records calendars options)
  file(GLOB_RECURSE found "${SOURCE}/model/${room}/*.h" "${SOURCE}/model/${room}/*.hpp" "${SOURCE}/model/${room}/*.cpp"
       "${SOURCE}/model/${room}/*.inc")
  list(APPEND lower ${found})
endforeach()
if(NOT lower)
  message(SEND_ERROR "no files of the records, the calendars or the options were found")
  math(EXPR failures "${failures} + 1")
endif()
foreach(file IN LISTS lower)
  file(STRINGS "${file}" upward REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](model/schedule/|model/registers/|document/)")
  if(upward)
    message(SEND_ERROR "${file} includes a header above it: ${upward}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# The project and the document's model side name no entity header: their
# lists live in ProjectLists.h, so that a touched task header rebuilds only
# the files that use tasks.
foreach(header model/schedule/project/Project.h model/schedule/project/DocumentBase.h)
  file(STRINGS "${SOURCE}/${header}" entities
       REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]model/schedule/(tasks|places|pools|resources|run)/")
  if(header MATCHES "DocumentBase")
    file(STRINGS "${SOURCE}/${header}" project REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]model/schedule/project/Project")
    list(APPEND entities ${project})
  endif()
  if(entities)
    message(SEND_ERROR "${header} includes entity headers: ${entities}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

list(LENGTH cases count)
list(LENGTH test_cases test_count)
math(EXPR count "${count} + ${test_count}")
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include-check case(s) failed")
endif()
message(STATUS "${count} probe cases and the sources checked")
