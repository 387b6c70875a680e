# The page channel's module for WebKit's page process (src/shell/web_extension): built as a
# shared module without debug symbols and embedded in the shell library, which writes it out
# for WebKit at start (shell/web_extension_folder.h).
pkg_check_modules(WEB_EXTENSION REQUIRED IMPORTED_TARGET webkit2gtk-web-extension-4.1 gio-unix-2.0)
add_library(brevlin_page_channel MODULE
  src/shell/web_extension/page_channel_extension.cpp
  src/platform/memory_file.cpp src/platform/write_all.cpp src/platform/os_error.cpp)
target_include_directories(brevlin_page_channel PRIVATE src)
target_link_libraries(brevlin_page_channel PRIVATE PkgConfig::WEB_EXTENSION)
set_target_properties(brevlin_page_channel PROPERTIES
  OUTPUT_NAME brevlin-page-channel CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_options(brevlin_page_channel PRIVATE -s)

set(page_channel_embedded ${shell_generated}/page_channel_module.cpp)
add_custom_command(
  OUTPUT ${page_channel_embedded}
  COMMAND ${CMAKE_COMMAND} -DINPUT=$<TARGET_FILE:brevlin_page_channel> -DOUTPUT=${page_channel_embedded}
          -DFUNCTION=brevlin::shell::page_channel_module -DHEADER=shell/web_extension_module.h
          -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
  DEPENDS brevlin_page_channel ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
  COMMENT "Embedding the page channel's module"
  VERBATIM)
add_library(brevlin_page_channel_embedded STATIC ${page_channel_embedded})
target_include_directories(brevlin_page_channel_embedded PRIVATE src)
