# The browser build's set-up, before any target: the game reports failures with exceptions, which
# emscripten leaves off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# nlohmann_json, CLI11, spdlog and fmt: the system's headers, copied into the build's prefix by
# scripts/web.sh, used header-only.
list(GET CMAKE_PREFIX_PATH 0 BRIMVALE_WEB_PREFIX)
foreach(name nlohmann_json::nlohmann_json CLI11::CLI11 brimvale_web_spdlog)
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${BRIMVALE_WEB_PREFIX}/include)
endforeach()
set_target_properties(brimvale_web_spdlog PROPERTIES
  INTERFACE_COMPILE_DEFINITIONS "SPDLOG_HEADER_ONLY;SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY")
set(BRIMVALE_SPDLOG brimvale_web_spdlog)

# SDL2_image reads PNG through stb_image here, yet its CMake config still asks for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)

# The libraries are built static, and SDL2_ttf, SDL2_image and SDL2_mixer name their targets so:
# the desktop code links them by their usual names.
foreach(name SDL2_ttf SDL2_image SDL2_mixer)
  find_package(${name} REQUIRED CONFIG)
  add_library(${name}::${name} INTERFACE IMPORTED)
  set_target_properties(${name}::${name} PROPERTIES INTERFACE_LINK_LIBRARIES ${name}::${name}-static)
endforeach()
