# The include views of the build, shown on the real targets: each probe is a
# file of one include, compiled as a part of a target (an object library that
# links it, built only by the test). A probe that must fail has to stop with
# "No such file"; one that must pass shows that the view holds what it should.
# One test builds them all in one run of the build tool.
set(probes "")
function(lumora_include_probe name target include expect)
  set(src ${CMAKE_CURRENT_BINARY_DIR}/include_probes/${name}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "#include \"${include}\"\n")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${src})
  set_target_properties(${name} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
  target_link_libraries(${name} PRIVATE ${target})
  set(probes ${probes} "${name}|${include}|${expect}" PARENT_SCOPE)
endfunction()

# The project from the records and the calendars, and the document from
# every room of the model.
lumora_include_probe(include_view_records_project lumora_records "model/schedule/project/Project.h" fail)
lumora_include_probe(include_view_calendars_project lumora_calendars "model/schedule/project/Project.h" fail)
lumora_include_probe(include_view_schedule_project lumora_schedule "model/schedule/project/Project.h" pass)
foreach(room core formula records calendars options schedule registers)
  lumora_include_probe(include_view_${room}_document lumora_${room} "document/VexoDoc.h" fail)
endforeach()
lumora_include_probe(include_view_document_document lumora_document "document/VexoDoc.h" pass)

# The rooms of the views: the base sees no chart, the Gantt chart's room no
# other chart; each room sees its own folders and those below.
lumora_include_probe(include_view_viewbase_gantt lumora_view_base "views/gantt/Gantt.h" fail)
lumora_include_probe(include_view_viewbase_graph lumora_view_base "views/graph/Graph.h" fail)
lumora_include_probe(include_view_viewbase_form lumora_view_base "views/form/Form.h" fail)
lumora_include_probe(include_view_viewbase_viewpart lumora_view_base "views/viewpart/VexoViewPart.h" pass)
lumora_include_probe(include_view_viewgantt_matrix lumora_view_gantt "views/matrix/Matrix.h" fail)
lumora_include_probe(include_view_viewgantt_placediag lumora_view_gantt "views/placediagram/PlaceDiag.h" fail)
lumora_include_probe(include_view_viewgantt_gantt lumora_view_gantt "views/gantt/Gantt.h" pass)
lumora_include_probe(include_view_viewcharts_graph lumora_view_charts "views/graph/Graph.h" pass)
lumora_include_probe(include_view_viewcharts_grid lumora_view_charts "views/grid/VexoGrid.h" pass)

# The rooms of the window's parts: ribbon <- lists <- dialogs <- panes <-
# panel <- properties <- frame; none sees a room above it.
lumora_include_probe(include_view_uiribbon_frame lumora_ui_ribbon "ui/frame/MainFrame.h" fail)
lumora_include_probe(include_view_uiribbon_lists lumora_ui_ribbon "ui/lists/PaneButtons.h" fail)
lumora_include_probe(include_view_uilists_dialogs lumora_ui_lists "ui/dialogs/ValueDialogs.h" fail)
lumora_include_probe(include_view_uidialogs_panes lumora_ui_dialogs "ui/panes/ProblemList.h" fail)
lumora_include_probe(include_view_uipanes_panel lumora_ui_panes "ui/panel/CommonPanel.h" fail)
lumora_include_probe(include_view_uipanel_frame lumora_ui_panel "ui/frame/MainFrame.h" fail)
lumora_include_probe(include_view_uipanel_properties lumora_ui_panel "ui/properties/PropertiesWnd.h" fail)
lumora_include_probe(include_view_uiproperties_frame lumora_ui_properties "ui/frame/MainFrame.h" fail)
lumora_include_probe(include_view_uiribbon_ribbon lumora_ui_ribbon "ui/ribbon/CommandRouter.h" pass)
lumora_include_probe(include_view_uidialogs_lists lumora_ui_dialogs "ui/lists/VexoRATUList.h" pass)
lumora_include_probe(include_view_uiproperties_panel lumora_ui_properties "ui/panel/PaneFrame.h" pass)
lumora_include_probe(include_view_uiframe_properties lumora_ui_frame "ui/properties/PropertiesWnd.h" pass)

add_test(NAME include_views
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} "-DPROBES=${probes}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/build/IncludeViewTest.cmake)
