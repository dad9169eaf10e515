# The tool's argument parser for a Windows cross build: CLI11 is header-only,
# and the build machine's package would put all of its /usr/include, the C
# library's headers included, on the cross compiler's path.  Its CLI/ folder
# alone is copied into the build tree instead.
find_path(ZYR_AH_CLI11_INCLUDE CLI/CLI.hpp PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH REQUIRED)
file(COPY ${ZYR_AH_CLI11_INCLUDE}/CLI DESTINATION ${CMAKE_BINARY_DIR}/cli11)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/cli11)
