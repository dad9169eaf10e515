# zyr_ah_app.dll: the application layer's C interface (app/zyr_app.h) for
# hosts beside zyr_ah.dll, the worksheet module first: checked states and
# their verdicts in words, units, mixing.  It imports zyr_ah.dll, which it
# finds beside itself, and exports windows/zyr_ah_app.def by plain names
# and ordinals; stdcall on 32-bit Windows, as the library.  Included from
# windows/CMakeLists.txt in a Windows build.
set(ZYR_AH_APP_DEF ${CMAKE_CURRENT_LIST_DIR}/zyr_ah_app.def)
add_library(zyr_ah_app_dll SHARED)
set_target_properties(zyr_ah_app_dll PROPERTIES OUTPUT_NAME zyr_ah_app PREFIX "" LINKER_LANGUAGE CXX
                      RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:zyr_ah>)
# The members of the layer that the .def names, and what they call.
target_link_libraries(zyr_ah_app_dll PRIVATE zyr_ah_app zyr_ah)
target_link_options(zyr_ah_app_dll PRIVATE -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp
                    $<$<CONFIG:Release>:-s>)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(ZYR_AH_BITNESS "32-bit (x86)")
else()
  set(ZYR_AH_BITNESS "64-bit (x64)")
endif()
set(ZYR_AH_RC_NAME zyr_ah_app)
set(ZYR_AH_RC_DESCRIPTION "Moist-air states checked, in SI or I-P units, for worksheets")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zyr_ah.rc.in ${CMAKE_CURRENT_BINARY_DIR}/zyr_ah_app.rc @ONLY)
target_sources(zyr_ah_app_dll PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/zyr_ah_app.rc)

if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_sources(zyr_ah_app_dll PRIVATE ${ZYR_AH_APP_DEF})
  return()
endif()

# 32-bit: each export maps its plain name to the stdcall symbol, decorated
# with its argument bytes as the header declares them (a double 8, anything
# else 4), so that a size that differs from the header's fails the link.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZYR_AH_APP_DEF}
             ${PROJECT_SOURCE_DIR}/app/zyr_app.h)
file(READ ${PROJECT_SOURCE_DIR}/app/zyr_app.h _header)
string(REGEX REPLACE "[\r\n]+" " " _header "${_header}")
file(STRINGS ${ZYR_AH_APP_DEF} _lines)
set(_def "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^[ \t]+(zyr_app_[a-z_]+)[ \t]+@([0-9]+)")
    set(_name ${CMAKE_MATCH_1})
    set(_ordinal ${CMAKE_MATCH_2})
    if(NOT _header MATCHES "ZYR_AH_CALL ${_name}\\(([^)]*)\\)")
      message(FATAL_ERROR "${_name} of zyr_ah_app.def is not declared in app/zyr_app.h")
    endif()
    set(_bytes 0)
    string(REPLACE "," ";" _params "${CMAKE_MATCH_1}")
    foreach(_param IN LISTS _params)
      if(_param MATCHES "^ *double [a-z0-9_]+ *$")
        math(EXPR _bytes "${_bytes} + 8")
      elseif(NOT _param MATCHES "^ *void *$")
        math(EXPR _bytes "${_bytes} + 4")
      endif()
    endforeach()
    string(APPEND _def "    ${_name}=${_name}@${_bytes} @${_ordinal}\n")
  else()
    string(APPEND _def "${_line}\n")
  endif()
endforeach()
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/zyr_ah_app-stdcall.def CONTENT "${_def}")
target_sources(zyr_ah_app_dll PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/zyr_ah_app-stdcall.def)
