# Warnings and strict Qt defines shared by every target of the project.
add_library(brantelo_options INTERFACE)
target_compile_options(brantelo_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local)
if(BRANTELO_WERROR)
  target_compile_options(brantelo_options INTERFACE -Werror)
endif()
if(BRANTELO_SANITIZE)
  # Every target links brantelo_options, so the program, the tests and the benchmarks are all
  # instrumented. -O1 keeps the suite quick; any undefined behaviour ends the run.
  set(brantelo_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  target_compile_options(brantelo_options INTERFACE ${brantelo_sanitizers} -fno-omit-frame-pointer -O1)
  target_link_options(brantelo_options INTERFACE ${brantelo_sanitizers})
endif()
target_compile_definitions(brantelo_options INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_FOREACH)

# brantelo_library(<folder> DEPENDS <libs...>): a static library of every .cpp/.h in src/<folder>.
function(brantelo_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${ex}$")
  endforeach()
  set(target brantelo_${folder})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC brantelo_options ${ARG_DEPENDS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE brantelo_options ${ARG_DEPENDS})
  endif()
endfunction()
