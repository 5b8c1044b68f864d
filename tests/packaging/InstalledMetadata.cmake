# Installs the game into a scratch prefix inside the build folder and has appstreamcli check
# what a software centre would read there: the metainfo, and that its launchable and icons exist;
# and that the three executables and the docs are there.
# Run by ctest with -DBUILD_DIR=... -DAPPSTREAMCLI=... -DPREFIX=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "installing into ${PREFIX} failed")
endif()
execute_process(COMMAND "${APPSTREAMCLI}" validate-tree --no-net "${PREFIX}" RESULT_VARIABLE valid)
if(NOT valid EQUAL 0)
  message(FATAL_ERROR "appstreamcli finds the installed metadata invalid (see above)")
endif()
# `brimvale` starts the other two from its own folder.
foreach(program brimvale brimvale-headless brimvale-play)
  if(NOT EXISTS "${PREFIX}/bin/${program}")
    message(FATAL_ERROR "${program} is not installed into ${PREFIX}/bin")
  endif()
endforeach()
foreach(doc README.md docs/sim.md docs/scene.md docs/desktop.md docs/architecture.md)
  if(NOT EXISTS "${PREFIX}/share/doc/brimvale/${doc}")
    message(FATAL_ERROR "the README's link ${doc} is not installed")
  endif()
endforeach()
