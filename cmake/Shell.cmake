# The desktop shell: GTK 3 window, WebKitGTK view, tray, global shortcut, updater, and the
# UI's build output embedded in the program.

option(BREVLIN_BUILD_UI "Build the UI (npm run build) as part of the native build" ON)
option(BREVLIN_DEV_BUILD "Load the UI from the Vite dev server instead of the embedded assets" OFF)
set(BREVLIN_APP_VERSION "0.4.11" CACHE STRING "The application's version")
set(BREVLIN_UPDATE_ENDPOINT "" CACHE STRING
    "HTTPS URL of the update manifest; its path is /updates/latest.json (empty: no updates)")
set(BREVLIN_UPDATE_PUBKEY "" CACHE STRING
    "Base64 of the two-line minisign public-key file that update packages are signed with")
if(BREVLIN_UPDATE_ENDPOINT AND NOT BREVLIN_UPDATE_ENDPOINT MATCHES "^https://[^/]+/updates/latest\\.json$")
  message(FATAL_ERROR "BREVLIN_UPDATE_ENDPOINT must be https://<host>/updates/latest.json")
endif()
set(BREVLIN_HELP_BASE_URL "" CACHE STRING
    "HTTPS address of a help site (pages under /help/<topic>), no trailing slash; empty: the installed pages")
if(BREVLIN_HELP_BASE_URL AND NOT BREVLIN_HELP_BASE_URL MATCHES "^https://[^/?#]+(/[^?#]*[^/?#])?$")
  message(FATAL_ERROR "BREVLIN_HELP_BASE_URL must be an https:// address without a trailing slash")
endif()
if(BREVLIN_DEV_BUILD)
  set(BREVLIN_DEV_BUILD_CXX true)
else()
  set(BREVLIN_DEV_BUILD_CXX false)
endif()

pkg_check_modules(SHELL_GUI REQUIRED IMPORTED_TARGET
  gtk+-3.0 webkit2gtk-4.1 gio-unix-2.0 dbusmenu-gtk3-0.4 keybinder-3.0 x11)
pkg_check_modules(SHELL_LIBS REQUIRED IMPORTED_TARGET
  libbrotlienc libbrotlidec libcurl libsodium libcrypto)

set(shell_generated ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/src/shell/build_settings.h.in ${shell_generated}/shell/build_settings.h @ONLY)

# What both the asset generator and the shell need: Brotli and the policy's script hashes.
add_library(brevlin_shell_build STATIC src/shell/brotli.cpp src/shell/script_hashes.cpp)
target_include_directories(brevlin_shell_build PUBLIC src)
target_link_libraries(brevlin_shell_build PUBLIC PkgConfig::SHELL_LIBS)

add_executable(brevlin_embed_assets src/shell/tools/embed_assets.cpp)
target_link_libraries(brevlin_embed_assets PRIVATE brevlin_shell_build)

set(ui_stamp ${CMAKE_BINARY_DIR}/ui-build.stamp)
if(BREVLIN_BUILD_UI)
  file(GLOB_RECURSE ui_inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ui/*)
  add_custom_command(
    OUTPUT ${ui_stamp}
    COMMAND npm run --silent build
    COMMAND ${CMAKE_COMMAND} -E touch ${ui_stamp}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DEPENDS ${ui_inputs} ${CMAKE_SOURCE_DIR}/package.json ${CMAKE_SOURCE_DIR}/package-lock.json
            ${CMAKE_SOURCE_DIR}/vite.config.ts ${CMAKE_SOURCE_DIR}/tsconfig.json
    COMMENT "Building the UI into dist/"
    VERBATIM)
else()
  add_custom_command(
    OUTPUT ${ui_stamp}
    COMMAND ${CMAKE_COMMAND} -E touch ${ui_stamp}
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/index.html
    VERBATIM)
endif()

add_custom_command(
  OUTPUT ${shell_generated}/embedded_assets.cpp
  COMMAND brevlin_embed_assets ${CMAKE_SOURCE_DIR}/dist ${CMAKE_SOURCE_DIR}/icons/icon.png
          ${shell_generated}/embedded_assets.cpp
  DEPENDS ${ui_stamp} brevlin_embed_assets ${CMAKE_SOURCE_DIR}/icons/icon.png
  COMMENT "Embedding dist/ into the program"
  VERBATIM)
add_library(brevlin_assets STATIC ${shell_generated}/embedded_assets.cpp)
target_include_directories(brevlin_assets PUBLIC src)

include(${CMAKE_SOURCE_DIR}/cmake/WebExtension.cmake)

file(GLOB shell_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/shell/*.cpp ${CMAKE_SOURCE_DIR}/src/shell/updater/*.cpp)
list(FILTER shell_sources EXCLUDE REGEX "/src/shell/(brotli|script_hashes)\\.cpp$")
add_library(brevlin_shell STATIC ${shell_sources})
target_include_directories(brevlin_shell PUBLIC src ${shell_generated})
target_link_libraries(brevlin_shell PUBLIC brevlin_core brevlin_shell_build brevlin_page_channel_embedded PkgConfig::SHELL_GUI
  PkgConfig::SHELL_LIBS)

file(GLOB app_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/main/*.cpp)
add_executable(brevlin ${app_sources})
target_link_libraries(brevlin PRIVATE brevlin_shell brevlin_assets)
# The dynamic loader binds every exported symbol, a library's references to its own included,
# by searching the loaded libraries in order. A speech voice WebKit links binds some 31,000
# symbols of its own, over a third of the bindings made before main: loaded about seventieth,
# each of those searches passed every library before it. Named first, each ends at once, and
# the program reaches main about 20 ms sooner. A system without that voice links as before.
find_library(BREVLIN_FIRST_LOADED NAMES libflite_cmu_time_awb.so.1)
if(BREVLIN_FIRST_LOADED)
  target_link_options(brevlin PRIVATE "LINKER:--push-state,--no-as-needed" "${BREVLIN_FIRST_LOADED}" "LINKER:--pop-state")
endif()
include(${CMAKE_SOURCE_DIR}/cmake/Install.cmake)

# The help pages the settings view links to, read from the installed tree, or beside the
# built program when it runs from the build folder (src/shell/commands/help_address.h), when
# the build names no help site.
include(GNUInstallDirs)
set(help_pages help/email-alerts.html help/xero-csv.html help/help.css)
install(FILES ${help_pages} DESTINATION ${CMAKE_INSTALL_DATADIR}/brevlin/help COMPONENT help)
foreach(page IN LISTS help_pages)
  configure_file(${CMAKE_SOURCE_DIR}/${page} ${CMAKE_BINARY_DIR}/share/brevlin/${page} COPYONLY)
endforeach()
