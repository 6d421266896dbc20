# Modules and their checks. A module is a static library made of every .cpp in its folders;
# it names the modules it uses. An #include of an engine or game folder that a module may not
# use (its own folders and those of the modules it uses, transitively) is a configure error.

# streetrace_check_includes(NAME FOLDERS folder... USES module... FILES file...)
# Records the folders NAME may use and checks FILES against them. Folders are written as in
# include paths ("engine/core", "game/vehicle").
function(streetrace_check_includes name)
  cmake_parse_arguments(C "" "" "FOLDERS;USES;FILES" ${ARGN})
  set(allowed ${C_FOLDERS})
  foreach(u ${C_USES})
    get_property(used GLOBAL PROPERTY STREETRACE_FOLDERS_${u})
    list(APPEND allowed ${used})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY STREETRACE_FOLDERS_${name} ${allowed})
  foreach(f ${C_FILES})
    file(STRINGS ${f} includes REGEX "^#include \"(engine|game)/[a-z_]+/")
    foreach(inc ${includes})
      string(REGEX REPLACE "^#include \"((engine|game)/[a-z_]+)/.*" "\\1" folder "${inc}")
      if(NOT folder IN_LIST allowed)
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
        list(JOIN allowed ", " allowed_text)
        message(FATAL_ERROR "${rel}: ${inc} reaches ${folder}, but ${name} may use only ${allowed_text}")
      endif()
    endforeach()
  endforeach()
endfunction()

# streetrace_module(NAME DIR [DEPS ...]): one engine folder as a static library (an interface
# library when the folder has no .cpp yet).
function(streetrace_module name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.inl)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
  streetrace_check_includes(${name} FOLDERS ${folder} USES ${ARGN} FILES ${srcs} ${hdrs})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# streetrace_test(NAME DIR [DEPS ...]): one GoogleTest binary of every .cpp in DIR, registered with ctest.
function(streetrace_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE STREETRACE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
