# One static library per layer; sources are every .cpp below the layer's folder
# (less the sub-folders named after EXCLUDE). A layer without sources yet is
# built from one empty generated file, so that the layers above can link it.
function(lumora_layer name dir)
  cmake_parse_arguments(L "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(sub ${L_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  if(NOT srcs)
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    if(NOT EXISTS ${empty})
      file(WRITE ${empty} "// This layer has no sources yet.\n")
    endif()
    set(srcs ${empty})
  endif()
  add_library(${name} STATIC ${srcs})
  lumora_include_view(${name} ${dir})
  target_link_libraries(${name} PRIVATE lumora_warnings)
  lumora_check_includes(${name} ${dir})
endfunction()

# A target sees the folders of the targets it links, not the whole of src/:
# its own folder is linked into a folder of the build tree (its include
# view), which it exports, so that an include of a folder that no linked
# target exports fails with "No such file".
function(lumora_include_view name dir)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${dir})
  set(view ${CMAKE_BINARY_DIR}/include-view/${name})
  get_filename_component(parent ${view}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${view}/${rel})
    file(CREATE_LINK ${dir} ${view}/${rel} SYMBOLIC)
  endif()
  target_include_directories(${name} PUBLIC ${view})
endfunction()

# Nothing of a layer compiles before its files are shown to include nothing
# of the layers above it (cmake/CheckIncludes.cmake names each offending
# file and line). The check runs again whenever a file of the layer changes.
# ROOT is the folder its includes are named from (src by default);
# CLIMBING_ONLY checks only that none climbs with "../". When `name` is no
# target, the check is the target ${name}_includes for others to wait on.
function(lumora_check_includes name dir)
  cmake_parse_arguments(C "CLIMBING_ONLY" "ROOT" "" ${ARGN})
  if(NOT C_ROOT)
    set(C_ROOT ${PROJECT_SOURCE_DIR}/src)
  endif()
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.hpp ${dir}/*.cpp ${dir}/*.inc)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_includes.stamp)
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${C_ROOT} -DDIR=${dir} -DSTAMP=${stamp} -DCLIMBING_ONLY=${C_CLIMBING_ONLY} -P ${script}
    DEPENDS ${checked} ${script}
    COMMENT "Checking the includes of ${name}"
    VERBATIM)
  add_custom_target(${name}_includes DEPENDS ${stamp})
  if(TARGET ${name})
    add_dependencies(${name} ${name}_includes)
  endif()
endfunction()

# One test program per layer, run by ctest. DISPLAY programs run under
# xvfb-run, so that windows can be made and painted without a screen; a
# LAUNCHER command runs the program as its last arguments (a program that
# needs a server of its own beside it).
function(lumora_test_program name dir)
  cmake_parse_arguments(T "DISPLAY" "SHARDS" "EXCLUDE;LAUNCHER" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(sub ${T_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  add_dependencies(${name} lumora_tests_includes)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock GTest::gtest_main lumora_warnings)
  # Every test file parses GoogleTest and most the same few standard headers;
  # only headers from outside the project go here, so that an edit of ours
  # rebuilds no more than before.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <filesystem> <fstream> <sstream> <chrono> <thread> <optional>)
  # The tests' own code is built for a short build, not for speed: what they
  # load and run is the libraries' code, built as the program ships it.
  # -Og compiles the test files a sixth faster than -O1 and keeps the
  # optimiser's warnings.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-Og>)
  if(T_DISPLAY)
    set(command xvfb-run -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:${name}> --gtest_brief=1)
  elseif(T_LAUNCHER)
    set(command ${T_LAUNCHER} $<TARGET_FILE:${name}> --gtest_brief=1)
  else()
    set(command ${name} --gtest_brief=1)
  endif()
  # Idle OpenMP threads sleep instead of spinning, so that tests running side
  # by side (and the load's helper threads) keep their cores.
  # The source folder and the folder of kept screenshots come through the
  # environment, not the objects: an absolute path in a compile command
  # would keep another clone from sharing the cached objects.
  set(environment "TZ=Europe/Helsinki;OMP_NUM_THREADS=4;OMP_WAIT_POLICY=passive;LUMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR};LUMORA_ARTEFACT_DIR=${CMAKE_BINARY_DIR}/artefacts")
  # A long program runs as shards (name_0, name_1, ...), each its own process
  # with its own fixtures, which ctest -j runs side by side.
  if(T_SHARDS)
    math(EXPR last "${T_SHARDS} - 1")
    set(tests)
    foreach(i RANGE ${last})
      add_test(NAME ${name}_${i} COMMAND ${command})
      set_tests_properties(${name}_${i} PROPERTIES LABELS ${name} ENVIRONMENT
        "${environment};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${i}")
      list(APPEND tests ${name}_${i})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${command})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    set(tests ${name})
  endif()
  # The ctest entries of the program, for properties set after this call.
  set(${name}_TESTS ${tests} PARENT_SCOPE)
endfunction()

# The generated project of the run tests and benchmarks
# (tests/model/GeneratedProject.h), built out of line once for the programs
# of both that build it, so that a file that names no task compiles no task
# header with it. Built as the benchmarks are, whose set-up it is.
function(lumora_generated_project_library)
  if(TARGET lumora_test_generated)
    return()
  endif()
  add_library(lumora_test_generated STATIC ${PROJECT_SOURCE_DIR}/tests/model/GeneratedProject.cpp)
  target_link_libraries(lumora_test_generated PUBLIC lumora_model PRIVATE lumora_warnings)
endfunction()
