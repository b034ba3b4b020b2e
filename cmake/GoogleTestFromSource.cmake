# GoogleTest and GoogleMock built from Debian's sources with the cross compiler,
# under the names that find_package(GTest) gives on the build machine.
set(CORVANE_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's source tree")
if(NOT EXISTS ${CORVANE_GOOGLETEST_SOURCES}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${CORVANE_GOOGLETEST_SOURCES}: install Debian's googletest package")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${CORVANE_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(library gtest gmock)
    if(NOT TARGET GTest::${library})
        add_library(GTest::${library} ALIAS ${library})
    endif()
endforeach()
