# The browser build's executables, written to BRIMVALE_WEB_OUT (build-web/), beside the files the
# game ships with.
set(BRIMVALE_WEB_OUT ${CMAKE_BINARY_DIR} CACHE PATH "Where the browser build's programs go")
file(COPY share/brimvale DESTINATION ${BRIMVALE_WEB_OUT}/share)

# brimvale-sim.js: the headless `brimvale` for node, with the same command line. Its files are the
# real disk's (NODERAWFS); the wasm compiles before main, so plain `node` runs it.
add_executable(brimvale_sim app/mainWeb.cpp)
set_target_properties(brimvale_sim PROPERTIES OUTPUT_NAME brimvale-sim SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${BRIMVALE_WEB_OUT})
target_link_libraries(brimvale_sim PRIVATE brimvale_app brimvale_warnings)
target_link_options(brimvale_sim PRIVATE -O2 -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
  -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=2MB -sEXIT_RUNTIME=1)
