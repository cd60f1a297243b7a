# Fails unless the DLL named by LIBRARY exports exactly the plug-in's eight entry points, read
# from its export table with OBJDUMP.
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${LIBRARY}")
endif()
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" names "${table}")
# Brackets would bind a CMake list's items together: each "[   n] Name" becomes "export Name".
string(REGEX REPLACE "\\[[ 0-9]+\\] " "export " names "${names}")
string(REGEX MATCHALL "export [A-Za-z_][A-Za-z0-9_@]*" entries "${names}")
list(TRANSFORM entries REPLACE "^export " "")
list(SORT entries)
set(expected ConfigPlugin GetPluginDescription GetPluginName LoadPlugin OnDesktopVolumeChanged OnMicVolumeChanged
             OnSceneSwitch UnloadPlugin)
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "exported: ${entries}\nexpected: ${expected}")
endif()
