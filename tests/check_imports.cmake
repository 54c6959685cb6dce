# Fails when the program imports a DLL that Windows does not ship. Given
# FUNCTIONS (a file of "dll!Function" lines), it also fails on an imported
# function that is not on that list, and on an import by ordinal, which the
# list cannot vouch for.
#   cmake -DOBJDUMP=<objdump> -DPROGRAM=<exe> [-DFUNCTIONS=<list>] -P check_imports.cmake
cmake_minimum_required(VERSION 3.25)
# Only Windows' known DLLs, which the loader takes from the system folder
# whatever lies beside the program. Any other DLL the program needs is loaded
# at run time, once the program has narrowed the search (win32/
# system_library.h): one imported here would be looked for in the program's
# folder, and so would the DLLs it imports itself (comctl32.dll's uxtheme.dll).
set(system_dlls advapi32.dll gdi32.dll kernel32.dll msvcrt.dll shell32.dll user32.dll)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
if("${imports}" STREQUAL "")
  message(FATAL_ERROR "no imports found in ${PROGRAM}")
endif()
foreach(line IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST system_dlls)
    message(FATAL_ERROR "${PROGRAM} imports ${dll}, which Windows does not ship")
  endif()
  message(STATUS "imports ${dll}")
endforeach()

if(NOT DEFINED FUNCTIONS)
  return()
endif()
file(STRINGS "${FUNCTIONS}" allowed REGEX "^[^#]")
# objdump -p lists each DLL's functions under a "Hint/Ord Member-Name" line
# ("\t<vma>\t <hint>  <name>"), ending at an empty line.
string(REPLACE ";" "," dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")
set(dll "")
set(in_table FALSE)
set(checked 0)
set(refused "")
foreach(line IN LISTS lines)
  if(line MATCHES "DLL Name: ([^ \t]+)")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
  elseif(line MATCHES "Hint/Ord +Member-Name")
    set(in_table TRUE)
  elseif(in_table AND line MATCHES "^[ \t]*$")
    set(in_table FALSE)
  elseif(in_table)
    math(EXPR checked "${checked} + 1")
    if(line MATCHES "^\t[0-9a-f]+\t +[0-9]+  ([A-Za-z_][A-Za-z0-9_@]*)$")
      if(NOT "${dll}!${CMAKE_MATCH_1}" IN_LIST allowed)
        string(APPEND refused "\n  ${dll}!${CMAKE_MATCH_1}")
      endif()
    else()
      string(STRIP "${line}" line)
      string(APPEND refused "\n  ${dll}: by ordinal or unreadable: ${line}")
    endif()
  endif()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no imported functions found in ${PROGRAM}")
endif()
if(NOT refused STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} imports functions that are not in ${FUNCTIONS} "
          "(Windows XP SP3 may lack them; look them up at run time):${refused}")
endif()
message(STATUS "${checked} imported functions, all in ${FUNCTIONS}")
