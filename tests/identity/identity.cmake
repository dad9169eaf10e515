# zyr_ah_identity_program(): the identity program (identity.c) as target
# zyr-ah-identity, for the build that includes this: the x87 build (loading
# the library it is given), a Windows DLL's (the same), or a build with the
# software unit (linked with it).  Its inputs are SSE doubles on every target
# (x87 double arithmetic under the caller's precision could round them
# differently).
set(ZYR_AH_IDENTITY_SOURCE ${CMAKE_CURRENT_LIST_DIR}/identity.c)
function(zyr_ah_identity_program)
  add_executable(zyr-ah-identity ${ZYR_AH_IDENTITY_SOURCE})
  target_include_directories(zyr-ah-identity PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(zyr-ah-identity PRIVATE -ffp-contract=off -Wall -Wextra)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86|i.86)$")  # i386: doubles in SSE too
    target_compile_options(zyr-ah-identity PRIVATE -msse2 -mfpmath=sse)
  endif()
endfunction()
