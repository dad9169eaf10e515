# The WebAssembly module as a script that puts it, base64, in one global:
#   cmake -DWASM=module.wasm -DOUT=module.wasm.js -P embed.cmake
# A page from a folder (file://) may run scripts but may not fetch() files.
execute_process(COMMAND base64 -w0 ${WASM} OUTPUT_VARIABLE base64 RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "base64 of ${WASM} failed")
endif()
get_filename_component(name ${WASM} NAME)
file(WRITE ${OUT} "// zyr_ah's calculator module (WebAssembly, base64), ${name} as the build made it.\n"
                  "var zyrAhWasm = \"${base64}\";\n")
