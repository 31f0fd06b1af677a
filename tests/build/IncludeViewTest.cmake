# Builds the include probes (tests/build/IncludeProbes.cmake) and checks each:
# a failing probe must stop at its include with "No such file", a passing one
# must build.
#
# cmake -DBUILD=<build folder> -DPROBES=<name|include|pass or fail;...> -P IncludeViewTest.cmake

set(targets "")
foreach(probe IN LISTS PROBES)
  string(REPLACE "|" ";" parts "${probe}")
  list(GET parts 0 name)
  list(APPEND targets ${name})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${targets} -- -k 0
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(said "${out}${err}")
set(failures 0)
foreach(probe IN LISTS PROBES)
  string(REPLACE "|" ";" parts "${probe}")
  list(GET parts 0 name)
  list(GET parts 1 include)
  list(GET parts 2 expect)
  string(FIND "${said}" "${name}.cpp:1:10: fatal error: ${include}: No such file" refused)
  # A diagnostic names the file with its line; the build tool names it
  # without.
  string(FIND "${said}" "${name}.cpp:" named)
  if(expect STREQUAL "fail" AND refused EQUAL -1)
    message(SEND_ERROR "${name}: '${include}' should fail with \"No such file\"")
    math(EXPR failures "${failures} + 1")
  elseif(expect STREQUAL "pass" AND NOT named EQUAL -1)
    message(SEND_ERROR "${name}: '${include}' should build")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
list(LENGTH targets count)
if(failures GREATER 0)
  message(STATUS "The build said:\n${said}")
  message(FATAL_ERROR "${failures} of ${count} include probe(s) failed")
endif()
message(STATUS "${count} include probes checked")
