# Reads a DLL's headers with objdump -p and checks what a Windows loader and
# a linker see, without running Windows:
#   cmake -DOBJDUMP=... -DDLL=zyr_ah.dll -DBITS=32|64 -DDEF=src/api/zyr_ah.def [-DIMPORTS=zyr_ah.dll]
#         -P check_exports.cmake
# Format and machine; the export directory's module name and ordinal base;
# every name of the export list, undecorated, at its ordinal and nothing else;
# imports from system DLLs only, and from IMPORTS (zyr_ah_app.dll imports
# zyr_ah.dll).
cmake_policy(VERSION 3.25)  # if(... IN_LIST ...)
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()
set(errors "")
function(expect regex what)
  if(NOT out MATCHES "${regex}")
    set(errors "${errors}  ${what}\n" PARENT_SCOPE)
  endif()
endfunction()

if(BITS EQUAL 32)
  expect("file format pei-i386\n" "PE32 for i386")
  expect("\nMagic\t+010b\t\\(PE32\\)" "PE32 optional header")
else()
  expect("file format pei-x86-64\n" "PE32+ for x86-64")
  expect("\nMagic\t+020b\t\\(PE32\\+\\)" "PE32+ optional header")
endif()
file(STRINGS ${DEF} library REGEX "^LIBRARY ")
string(REPLACE "LIBRARY " "" library "${library}")
expect("\nName \t+[0-9a-f]+ ${library}\n" "export directory naming ${library}")
expect("\nOrdinal Base \t+1\n" "ordinal base 1")

# [Ordinal/Name Pointer] table: "[  14] zyr_psat", the index being ordinal - base.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t[^\n]*\n)*" table "${out}")
string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]*" rows "${table}")
list(LENGTH rows nrows)
file(STRINGS ${DEF} def_lines REGEX "^[ \t]+zyr_")
list(LENGTH def_lines ndef)
if(NOT nrows EQUAL ndef)
  string(APPEND errors "  ${nrows} exported names, the list has ${ndef}\n")
endif()
foreach(line IN LISTS def_lines)
  string(REGEX MATCH "(zyr_[a-z_]+)[ \t]+@([0-9]+)" _ "${line}")
  set(name ${CMAKE_MATCH_1})
  set(ordinal ${CMAKE_MATCH_2})
  math(EXPR index "${ordinal} - 1")
  if(NOT table MATCHES "\t\\[ *${index}\\] ${name}\n")
    string(APPEND errors "  ${name} not exported, undecorated, at ordinal ${ordinal}\n")
  endif()
endforeach()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${out}")
foreach(imp IN LISTS imports)
  string(REPLACE "DLL Name: " "" imp "${imp}")
  list(APPEND import_names ${imp})
  string(TOLOWER "${imp}" lower)
  string(TOLOWER "${IMPORTS}" also)
  if(NOT lower MATCHES "^(kernel32|msvcrt)\\.dll$" AND NOT lower IN_LIST also)
    string(APPEND errors "  imports from ${imp}, which a plain Windows lacks\n")
  endif()
endforeach()

if(errors)
  message(FATAL_ERROR "${DLL}:\n${errors}")
endif()
message(STATUS "${DLL}: ${nrows} exports at their ordinals, imports: ${import_names}")
