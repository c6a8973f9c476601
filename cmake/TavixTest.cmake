# tavix_add_test(<name> LABEL unit|gui SOURCES ... LIBS ... [TIMEOUT s] [LENTAS function...] [SERVIDOR_PG])
# One executable per test file, run offscreen with a fixed locale, labelled
# `rapido` besides its kind. The test functions named in LENTAS take long: they
# leave that entry and run as one of their own, <name>_lento, labelled `lento`,
# so a quick run (`ctest -L rapido`) skips them and a full one does not.
# SERVIDOR_PG: the test needs the tests' PostgreSQL server (the fixture
# servidor_pg, kept in TAVIX_PG_DIR); it runs with the server's connection
# string in TAVIX_PG_PRUEBAS, and fails saying why when there is no server.
function(tavix_add_test name)
  cmake_parse_arguments(T "SERVIDOR_PG" "LABEL;TIMEOUT" "SOURCES;LIBS;LENTAS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE tavix_common Qt6::Test ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    TAVIX_PROGRAMA_DIR="${TAVIX_PROGRAMA_DIR}"
    TAVIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(entorno "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=UTC;QTEST_FUNCTION_TIMEOUT=60000")
  # The server's port is chosen when it starts, so its connection string is
  # read then, by the script that runs the test.
  set(previo)
  set(entradas ${name})
  if(T_SERVIDOR_PG)
    set(previo bash ${PROJECT_SOURCE_DIR}/tools/servidor-pruebas.sh ejecutar ${TAVIX_PG_DIR} --)
  endif()
  if(T_LENTAS)
    string(REPLACE ";" "," sin "${T_LENTAS}")
    add_test(NAME ${name} COMMAND ${previo} ${CMAKE_COMMAND} -DPRUEBA=$<TARGET_FILE:${name}> "-DSIN=${sin}"
      -P ${PROJECT_SOURCE_DIR}/cmake/SinFunciones.cmake)
    add_test(NAME ${name}_lento COMMAND ${previo} $<TARGET_FILE:${name}> ${T_LENTAS})
    set_tests_properties(${name}_lento PROPERTIES
      LABELS "${T_LABEL};lento" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${entorno}")
    list(APPEND entradas ${name}_lento)
  else()
    add_test(NAME ${name} COMMAND ${previo} $<TARGET_FILE:${name}>)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABEL};rapido" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${entorno}")
  if(T_SERVIDOR_PG)
    set_tests_properties(${entradas} PROPERTIES FIXTURES_REQUIRED servidor_pg)
  endif()
endfunction()

# tavix_add_library(<name> [PUBLIC ...] [PRIVATE ...]): one static library per
# source folder, built from every .cpp/.h/.ui/.qrc that lies in the folder.
# PUBLIC: what its headers expose; PRIVATE: what only its sources use.
function(tavix_add_library name)
  cmake_parse_arguments(L "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC tavix_common ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE tavix_common ${L_PUBLIC})
  endif()
endfunction()

# tavix_libs_de(<source> <var>): the libraries a test or benchmark needs, read
# from the folders of its include lines, so each one links only the floors it
# uses.
function(tavix_libs_de src var)
  file(STRINGS ${src} lineas REGEX "^#include \"[a-z]+/")
  set(libs)
  foreach(l ${lineas})
    string(REGEX MATCH "\"([a-z]+)/([A-Za-z]+)" _ "${l}")
    set(carpeta ${CMAKE_MATCH_1})
    set(archivo ${CMAKE_MATCH_2})
    if(carpeta STREQUAL "kit")
      if(archivo STREQUAL "TerminalDePrueba")
        list(APPEND libs tavix_kit_gui tavix_terminal)
      elseif(archivo STREQUAL "MensajesGuion" OR archivo MATCHES "Gui$")
        list(APPEND libs tavix_kit_gui)
      else()
        list(APPEND libs tavix_kit)
      endif()
    elseif(carpeta STREQUAL "app")
      list(APPEND libs tavix_arranque)
    elseif(carpeta STREQUAL "cli")
      list(APPEND libs tavix_clilib)
    else()
      list(APPEND libs tavix_${carpeta})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES libs)
  set(${var} ${libs} PARENT_SCOPE)
endfunction()
