# Every .cpp below the given folders.
function(cc_sources out)
  set(found "")
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE more CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Each layer is a static library built from every source below its folders, so a
# new file pair needs no edit here. A layer links only the layers below it.
#
#   cc_layer(NAME DIRS folder... [EXCLUDE folder...] [DEPS target...]
#            [MAY_INCLUDE folder...])
#
# What a layer may include follows from what it links: its own folders and the
# folders of every layer in its DEPS, and of theirs, down to the bottom. Each
# build checks every source and header of the layer against that (see
# cmake/CheckLayerIncludes.cmake) and fails on a header of a layer above, or of
# a folder below src/ that belongs to no layer. A new layer declares nothing
# more than its DIRS and DEPS; MAY_INCLUDE (folders or files relative to src/)
# is for the rare header a layer may use without linking its layer, such as a
# header of names only.
function(cc_layer name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;EXCLUDE;MAY_INCLUDE" ${ARGN})
  cc_sources(sources ${ARG_DIRS})
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${ex}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    # A layer with headers only (or not yet written) still carries its links.
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${scope} ${ARG_DEPS})

  set_property(GLOBAL APPEND PROPERTY CC_LAYERS ${name})
  set_property(GLOBAL PROPERTY CC_LAYER_${name}_DIRS ${ARG_DIRS})
  set_property(GLOBAL PROPERTY CC_LAYER_${name}_EXCLUDE ${ARG_EXCLUDE})
  set_property(GLOBAL PROPERTY CC_LAYER_${name}_DEPS ${ARG_DEPS})
  set_property(GLOBAL PROPERTY CC_LAYER_${name}_MAY_INCLUDE ${ARG_MAY_INCLUDE})
endfunction()

# The layers `name` may include: itself and everything below it through DEPS.
function(cc_layers_below name out)
  set(seen ${name})
  set(queue ${name})
  get_property(layers GLOBAL PROPERTY CC_LAYERS)
  while(queue)
    list(POP_FRONT queue current)
    get_property(deps GLOBAL PROPERTY CC_LAYER_${current}_DEPS)
    foreach(dep IN LISTS deps)
      if(dep IN_LIST layers AND NOT dep IN_LIST seen)
        list(APPEND seen ${dep})
        list(APPEND queue ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Run once every layer is declared: one include check per layer, rerun whenever
# one of its files changes, and built before the layer itself.
function(cc_check_layer_includes)
  get_property(layers GLOBAL PROPERTY CC_LAYERS)
  set(map "")
  foreach(layer IN LISTS layers)
    get_property(dirs GLOBAL PROPERTY CC_LAYER_${layer}_DIRS)
    get_property(excluded GLOBAL PROPERTY CC_LAYER_${layer}_EXCLUDE)
    string(APPEND map "list(APPEND CC_LAYERS ${layer})\n")
    string(APPEND map "set(CC_LAYER_${layer}_DIRS \"${dirs}\")\n")
    string(APPEND map "set(CC_LAYER_${layer}_EXCLUDE \"${excluded}\")\n")
  endforeach()
  set(checkDir ${PROJECT_BINARY_DIR}/layer-includes)
  file(WRITE ${checkDir}/layers.cmake "${map}")
  foreach(layer IN LISTS layers)
    get_property(dirs GLOBAL PROPERTY CC_LAYER_${layer}_DIRS)
    get_property(excluded GLOBAL PROPERTY CC_LAYER_${layer}_EXCLUDE)
    get_property(extra GLOBAL PROPERTY CC_LAYER_${layer}_MAY_INCLUDE)
    set(files "")
    foreach(dir IN LISTS dirs)
      file(GLOB_RECURSE more CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.hpp ${dir}/*.cpp)
      list(APPEND files ${more})
    endforeach()
    foreach(ex IN LISTS excluded)
      list(FILTER files EXCLUDE REGEX "^${ex}/")
    endforeach()
    cc_layers_below(${layer} allowed)
    file(WRITE ${checkDir}/${layer}.cmake
         "set(LAYER ${layer})\nset(ALLOWED \"${allowed}\")\nset(MAY_INCLUDE \"${extra}\")\n"
         "set(FILES \"${files}\")\nset(SOURCE_ROOT \"${PROJECT_SOURCE_DIR}/src\")\n")
    add_custom_command(
      OUTPUT ${checkDir}/${layer}.stamp
      COMMAND ${CMAKE_COMMAND} -DLAYERS=${checkDir}/layers.cmake
              -DCHECK=${checkDir}/${layer}.cmake -DSTAMP=${checkDir}/${layer}.stamp
              -P ${CC_LAYERS_SCRIPT}
      DEPENDS ${files} ${CC_LAYERS_SCRIPT} ${checkDir}/${layer}.cmake ${checkDir}/layers.cmake
      COMMENT "Checking the includes of ${layer}"
      VERBATIM)
    add_custom_target(${layer}_includes ALL DEPENDS ${checkDir}/${layer}.stamp)
    add_dependencies(${layer} ${layer}_includes)
  endforeach()
endfunction()
set(CC_LAYERS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckLayerIncludes.cmake)
cmake_language(DEFER CALL cc_check_layer_includes)

# One GoogleTest binary per test folder, registered with CTest case by case.
function(cc_tests name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  cc_sources(sources ${ARG_DIRS})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
