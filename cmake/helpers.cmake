# kt_library(NAME DIR LINKS...): a static library of every source in DIR (recursively).
function(kt_library name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h ${CMAKE_SOURCE_DIR}/${dir}/*.ui)
  list(FILTER _src EXCLUDE REGEX "/${dir}/main\\.cpp$")
  add_library(${name} STATIC ${_src})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# kt_test(NAME DIR LINKS...): one GoogleTest program of every source in tests/DIR, registered with ctest.
function(kt_test name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/tests/${dir}/*.h)
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE test_support ${ARGN} GTest::gtest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
