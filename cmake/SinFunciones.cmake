# Runs a QtTest executable with all its test functions but some:
#     cmake -DPRUEBA=<executable> -DSIN=<function>,<function> -P SinFunciones.cmake
# The executable lists its functions itself (-functions), so a function added
# to the file is run without touching the build files.
cmake_policy(VERSION 3.25)
string(REPLACE "," ";" sin "${SIN}")
execute_process(COMMAND ${PRUEBA} -functions OUTPUT_VARIABLE lista RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "${PRUEBA} -functions terminó con ${r}")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" lista "${lista}")
set(funciones)
foreach(f ${lista})
  string(REPLACE "()" "" f "${f}")
  if(NOT f IN_LIST sin)
    list(APPEND funciones ${f})
  endif()
endforeach()
foreach(f ${sin})
  if(NOT "${f}()" IN_LIST lista)
    message(FATAL_ERROR "${PRUEBA} no tiene la función de prueba ${f}")
  endif()
endforeach()
# With no function left, QtTest would run them all: the slow ones run in
# their own entry.
if(NOT funciones)
  return()
endif()
execute_process(COMMAND ${PRUEBA} ${funciones} RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "${PRUEBA} terminó con ${r}")
endif()
