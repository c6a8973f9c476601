# cmake -DBINARIO=<file> -P SinWidgets.cmake: fails when the binary needs Qt Widgets.
execute_process(COMMAND readelf -d ${BINARIO} OUTPUT_VARIABLE dinamicas RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf falló sobre ${BINARIO}")
endif()
if(dinamicas MATCHES "libQt6Widgets")
  message(FATAL_ERROR "${BINARIO} enlaza Qt Widgets y no debe hacerlo")
endif()
