# Builds a small project of two layers: including downwards builds, including
# upwards (or from a folder of no layer) fails the build with a line naming the
# file and the header. Run with FIXTURE, WORK, CC_CMAKE_DIR and GENERATOR.
cmake_policy(VERSION 3.25)
set(tree ${WORK}/tree)
set(build ${WORK}/build)
file(REMOVE_RECURSE ${WORK})
file(COPY ${FIXTURE}/ DESTINATION ${tree})

execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${build} -G ${GENERATOR}
                        -DCC_CMAKE_DIR=${CC_CMAKE_DIR}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the fixture does not configure:\n${out}")
endif()

function(build_expecting success expected)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(success AND NOT code EQUAL 0)
    message(FATAL_ERROR "a build that includes only downwards failed:\n${out}")
  endif()
  if(NOT success AND code EQUAL 0)
    message(FATAL_ERROR "a build that includes upwards succeeded:\n${out}")
  endif()
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
  if(NOT flat MATCHES "${expected}")
    message(FATAL_ERROR "the build's output does not say '${expected}':\n${out}")
  endif()
endfunction()

build_expecting(TRUE "")

# The lower layer reaches up.
file(WRITE ${tree}/src/low/Low.cpp
     "#include \"low/Low.h\"\n#include \"high/High.h\"\nint Low() { return 1; }\n")
build_expecting(FALSE "src/low/Low.cpp: includes \"high/High.h\" of fx_high, which fx_low does not link")

# A header of a folder that no layer declares.
file(MAKE_DIRECTORY ${tree}/src/stray)
file(WRITE ${tree}/src/stray/Stray.h "#pragma once\n")
file(WRITE ${tree}/src/low/Low.cpp
     "#include \"low/Low.h\"\n#include \"stray/Stray.h\"\nint Low() { return 1; }\n")
build_expecting(FALSE "src/low/Low.cpp: includes \"stray/Stray.h\", which belongs to no layer")

# Mended, the same tree builds again.
file(READ ${FIXTURE}/src/low/Low.cpp mended)
file(WRITE ${tree}/src/low/Low.cpp "${mended}")
build_expecting(TRUE "")
