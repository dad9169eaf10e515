# The Windows DLL: included by the top-level CMakeLists.txt for WIN32 targets,
# in its scope, after the zyr_ah target exists.
set_target_properties(zyr_ah PROPERTIES PREFIX "")
set(ZYR_AH_DEF ${PROJECT_SOURCE_DIR}/src/api/zyr_ah.def)

# Version resource: what Explorer shows under Properties > Details.
enable_language(RC)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(ZYR_AH_BITNESS "32-bit (x86)")
else()
  set(ZYR_AH_BITNESS "64-bit (x64)")
endif()
set(ZYR_AH_RC_NAME zyr_ah)
set(ZYR_AH_RC_DESCRIPTION "${PROJECT_DESCRIPTION}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zyr_ah.rc.in ${CMAKE_CURRENT_BINARY_DIR}/zyr_ah.rc @ONLY)
target_sources(zyr_ah PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/zyr_ah.rc)

if(NOT MINGW)
  target_sources(zyr_ah PRIVATE ${ZYR_AH_DEF})
  return()
endif()

# A plain Windows has no libgcc or libstdc++ DLL.  The library calls neither,
# but g++ would make the DLL import libgcc's; link them in instead.
target_link_options(zyr_ah PRIVATE -static-libgcc -static-libstdc++)
# Reproducible: no link time in the PE header or the export directory, so
# two builds of the same sources give the same bytes.
target_link_options(zyr_ah PRIVATE -Wl,--no-insert-timestamp)
# No symbol table or debugging sections in a release: exports and the
# version resource are all a host reads.
target_link_options(zyr_ah PRIVATE $<$<CONFIG:Release>:-s>)

if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_sources(zyr_ah PRIVATE ${ZYR_AH_DEF})
  return()
endif()

# 32-bit: the objects define the stdcall symbols decorated with their
# argument bytes (_zyr_psat@8).  The DLL links from a decorated copy of the
# export list with --kill-at, so the exports carry plain names and a function
# whose argument size differs from the list fails the link.  The import
# library comes from dlltool -k: its symbols keep the decoration that a
# __stdcall declaration refers to, its imports name the plain exports.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZYR_AH_DEF})
file(STRINGS ${ZYR_AH_DEF} _zyr_def_lines)
set(_zyr_def "")
foreach(_line IN LISTS _zyr_def_lines)
  if(_line MATCHES "^[ \t]+(zyr_[a-z]+)[ \t]+@([0-9]+)")
    set(_name ${CMAKE_MATCH_1})
    set(_ordinal ${CMAKE_MATCH_2})
    if(_name MATCHES "^zyr_(psat|tsat)$")
      set(_bytes 8)      # one double
    elseif(_name MATCHES "^zyr_(humspe|enthalp)$")
      set(_bytes 16)     # two doubles
    else()
      set(_bytes 52)     # three doubles, seven addresses
    endif()
    string(APPEND _zyr_def "    ${_name}@${_bytes} @${_ordinal}\n")
  else()
    string(APPEND _zyr_def "${_line}\n")
  endif()
endforeach()
set(ZYR_AH_STDCALL_DEF ${CMAKE_CURRENT_BINARY_DIR}/zyr_ah-stdcall.def)
file(GENERATE OUTPUT ${ZYR_AH_STDCALL_DEF} CONTENT "${_zyr_def}")
target_sources(zyr_ah PRIVATE ${ZYR_AH_STDCALL_DEF})
target_link_options(zyr_ah PRIVATE -Wl,--kill-at)
add_custom_command(TARGET zyr_ah POST_BUILD
  # Reproducible: the import library's internal symbols are named after the
  # -l argument (so no directory in it) and its members after --temp-prefix
  # (by default the process id).
  COMMAND ${CMAKE_DLLTOOL} -k -d ${ZYR_AH_STDCALL_DEF} -D zyr_ah.dll -l $<TARGET_LINKER_FILE_NAME:zyr_ah>
          --temp-prefix zyr_ah
  WORKING_DIRECTORY $<TARGET_LINKER_FILE_DIR:zyr_ah>
  COMMENT "Import library with stdcall-decorated symbols")
