find_package(GTest REQUIRED)
include(GoogleTest)

# One test executable per folder under tests/ (tests/store -> brevlin_test_store), each
# built from every *_test.cpp there plus the shared helpers in tests/support.
file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(brevlin_test_support STATIC ${support_sources})
target_include_directories(brevlin_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(brevlin_test_support PUBLIC brevlin_core GTest::gtest)

file(GLOB test_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*)
foreach(dir IN LISTS test_dirs)
  get_filename_component(area ${dir} NAME)
  file(GLOB area_tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT area_tests OR area STREQUAL "harness")
    continue()
  endif()
  set(target brevlin_test_${area})
  add_executable(${target} ${area_tests})
  target_link_libraries(${target} PRIVATE brevlin_test_support GTest::gtest_main GTest::gmock)
  if(EXISTS ${dir}/CMakeLists.txt)
    # An area that needs more (a display, the shell library) says so next to its tests.
    include(${dir}/CMakeLists.txt)
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 PROPERTIES LABELS ${area})
  endif()
endforeach()

foreach(extra IN ITEMS tests/harness bench)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${extra}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/${extra} ${CMAKE_BINARY_DIR}/${extra})
  endif()
endforeach()
