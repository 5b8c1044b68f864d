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

# The page: the desktop game (its window is the page's canvas) in build-web/dist/, with the page
# written by hand around it, and the remote documents beside the page as their default host.
set(BRIMVALE_DIST ${BRIMVALE_WEB_OUT}/dist)
find_file(BRIMVALE_FONT_REGULAR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(BRIMVALE_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_executable(brimvale_page app/desktop/main.cpp)
set_target_properties(brimvale_page PROPERTIES OUTPUT_NAME brimvale SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${BRIMVALE_DIST})
target_link_libraries(brimvale_page PRIVATE brimvale_desktop brimvale_warnings)
# The fonts go where the game looks for them on a desktop, in the page's own file system.
target_link_options(brimvale_page PRIVATE -O2 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=2MB -sFETCH=1
  -lidbfs.js -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS']"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/page-library-functions.json
  "--preload-file=${PROJECT_SOURCE_DIR}/share/brimvale@/share/brimvale"
  "--preload-file=${BRIMVALE_FONT_REGULAR}@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "--preload-file=${BRIMVALE_FONT_BOLD}@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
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
target_link_options(brimvale_make_icon PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
set(BRIMVALE_WEB_ICONS)
foreach(size 192 512)
  set(icon ${BRIMVALE_DIST}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon} COMMAND node $<TARGET_FILE:brimvale_make_icon> ${icon} ${size}
    DEPENDS brimvale_make_icon COMMENT "Painting the ${size}x${size} web app icon")
  list(APPEND BRIMVALE_WEB_ICONS ${icon})
endforeach()
add_custom_target(brimvale_web_icons ALL DEPENDS ${BRIMVALE_WEB_ICONS})
