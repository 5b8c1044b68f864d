# The browser build's executables, written to BRIMVALE_WEB_OUT (build-web/), beside the files the
# game ships with.
set(BRIMVALE_WEB_OUT ${CMAKE_BINARY_DIR} CACHE PATH "Where the browser build's programs go")
file(COPY share/brimvale DESTINATION ${BRIMVALE_WEB_OUT}/share)

# The programs for node: their files are the real disk's (NODERAWFS), and the wasm compiles before
# main, so plain `node` runs them.
set(BRIMVALE_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sFETCH=1
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

# brimvale-sim.js: the headless `brimvale` for node, with the same command line.
add_executable(brimvale_sim app/mainWeb.cpp)
set_target_properties(brimvale_sim PROPERTIES OUTPUT_NAME brimvale-sim SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${BRIMVALE_WEB_OUT})
target_link_libraries(brimvale_sim PRIVATE brimvale_app brimvale_warnings)
target_link_options(brimvale_sim PRIVATE -O2 -sTOTAL_STACK=2MB ${BRIMVALE_NODE_LINK})

# The page: the desktop game (its window is the page's canvas) in build-web/dist/, with the page
# written by hand around it, and the remote documents beside the page as their default host.
set(BRIMVALE_DIST ${BRIMVALE_WEB_OUT}/dist)
# The fonts are cut down to the characters the game writes (Latin-1, punctuation, the steering
# arrows): 26 KB instead of 1.4 MB to download. Other characters show as the font's blank box.
find_program(BRIMVALE_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(BRIMVALE_WEB_FONTS)
foreach(font DejaVuSans DejaVuSans-Bold)
  find_file(BRIMVALE_FONT_${font} ${font}.ttf PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(out ${CMAKE_BINARY_DIR}/fonts/${font}.ttf)
  add_custom_command(OUTPUT ${out}
    COMMAND ${BRIMVALE_HOST_PYTHON} -m fontTools.subset ${BRIMVALE_FONT_${font}} --output-file=${out}
      --unicodes=U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+2190-2193,U+FFFD --no-hinting --layout-features=kern
    DEPENDS ${BRIMVALE_FONT_${font}} COMMENT "Cutting ${font} down to the game's characters")
  list(APPEND BRIMVALE_WEB_FONTS ${out})
endforeach()
add_custom_target(brimvale_web_fonts DEPENDS ${BRIMVALE_WEB_FONTS})
add_executable(brimvale_page app/desktop/main.cpp)
set_target_properties(brimvale_page PROPERTIES OUTPUT_NAME brimvale SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${BRIMVALE_DIST})
target_link_libraries(brimvale_page PRIVATE brimvale_desktop brimvale_warnings)
# The fonts go where the game looks for them on a desktop, in the page's own file system.
target_link_options(brimvale_page PRIVATE -O2 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=2MB -sFETCH=1
  -lidbfs.js -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS']"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/page-library-functions.json
  "--preload-file=${PROJECT_SOURCE_DIR}/share/brimvale@/share/brimvale"
  "--preload-file=${CMAKE_BINARY_DIR}/fonts@/usr/share/fonts/truetype/dejavu")
add_dependencies(brimvale_page brimvale_web_fonts)
set_property(TARGET brimvale_page APPEND PROPERTY LINK_DEPENDS ${BRIMVALE_WEB_FONTS})
file(GLOB BRIMVALE_PAGE_FILES CONFIGURE_DEPENDS web/page/*)
foreach(f ${BRIMVALE_PAGE_FILES})
  get_filename_component(name ${f} NAME)
  configure_file(${f} ${BRIMVALE_DIST}/${name} COPYONLY)
endforeach()
file(COPY share/brimvale/remote/Brimvale DESTINATION ${BRIMVALE_DIST})

# The web app's icons, painted by the game's own icon program, built for node.
add_executable(brimvale_make_icon app/icon/MakeIcon.cpp)
set_target_properties(brimvale_make_icon PROPERTIES OUTPUT_NAME make-icon SUFFIX .js)
target_link_libraries(brimvale_make_icon PRIVATE brimvale_desktop brimvale_warnings)
target_link_options(brimvale_make_icon PRIVATE ${BRIMVALE_NODE_LINK})
set(BRIMVALE_WEB_ICONS)
foreach(size 192 512)
  set(icon ${BRIMVALE_DIST}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon} COMMAND node $<TARGET_FILE:brimvale_make_icon> ${icon} ${size}
    DEPENDS brimvale_make_icon COMMENT "Painting the ${size}x${size} web app icon")
  list(APPEND BRIMVALE_WEB_ICONS ${icon})
endforeach()
add_custom_target(brimvale_web_icons ALL DEPENDS ${BRIMVALE_WEB_ICONS})

# The unit tests, built for the browser's machine and run under node (brimvale-tests.js). Left out:
# the window's tests (tests/desktop: no display under node); those that start processes (the
# brimvale executable, a save killed midway, the reference consent-string decoder) or threads, or
# serve HTTP on loopback, none of which a page can do; and those that open FIFOs and devices on
# purpose, where node's file calls block the whole process.
set(INSTALL_GTEST OFF)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
file(GLOB_RECURSE BRIMVALE_WEB_TESTS CONFIGURE_DEPENDS tests/*.cpp)
list(FILTER BRIMVALE_WEB_TESTS EXCLUDE REGEX "/tests/(desktop|web)/|SlowResolverShim")
foreach(t app/AutopilotRunTest app/BalanceCommandTest app/HeadlessExecutableTest app/SimCommandTest
          app/TraceWriterTest persist/NetworkCheckTest persist/SaveCommandsTest persist/SaveCrashTest
          persist/SaveFaultTest platform/consent/TcStringTest platform/log/LogTest platform/net/HttpClientTest
          platform/storage/PendingWritesTest platform/window/ActivityTest
          platform/config/SettingsTest platform/storage/PreferencesTest platform/sdk/AttributionSdkTest
          app/SimScriptTest persist/SaveSystemTest)
  list(REMOVE_ITEM BRIMVALE_WEB_TESTS ${PROJECT_SOURCE_DIR}/tests/${t}.cpp)
endforeach()
add_executable(brimvale_web_tests ${BRIMVALE_WEB_TESTS})
set_target_properties(brimvale_web_tests PROPERTIES OUTPUT_NAME brimvale-tests SUFFIX .js)
target_include_directories(brimvale_web_tests PRIVATE tests)
target_link_libraries(brimvale_web_tests PRIVATE brimvale_app gtest gmock gtest_main brimvale_warnings)
target_compile_definitions(brimvale_web_tests PRIVATE
  BRIMVALE_VECTOR_DIR="${PROJECT_SOURCE_DIR}/tests/persist/data"
  BRIMVALE_FUZZ_CORPUS_DIR="${PROJECT_SOURCE_DIR}/tests/persist/fuzz-corpus")
target_link_options(brimvale_web_tests PRIVATE -O1 -sTOTAL_STACK=4MB ${BRIMVALE_NODE_LINK})
