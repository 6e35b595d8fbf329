# Helpers shared by the engine's and the game's CMake files.

# kesh_library(<name> SOURCES ... DEPS ...)
# A static library whose public include root is engine/ (and game/), so that
# headers are included as "core/utf8string.h", "files/archive.h", ...
# A folder without sources yet is an interface library with the same include
# root and dependencies, so that the libraries above it link the same way.
function(kesh_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(ARG_SOURCES)
        add_library(${name} STATIC ${ARG_SOURCES})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR}/game)
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR}/game)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# kesh_test_suite(<name> SOURCES ... DEPS ...)
# One GoogleTest executable; every TEST becomes a ctest entry. Tests run from
# a scratch folder and with XDG_DATA_HOME pointing into it, so nothing they
# save reaches the user's data folder. Listing the tests is only limited
# against a hang: a loaded machine may take many seconds to start a
# sanitizer build. COST, when given, is each test's ctest cost: ctest starts
# costlier tests first until it has timed them once.
function(kesh_test_suite name)
    cmake_parse_arguments(ARG "" "COST" "SOURCES;DEPS" ${ARGN})
    set(cost)
    if(ARG_COST)
        set(cost COST ${ARG_COST})
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} kesh_test_support GTest::gtest GTest::gmock)
    # The tests' own code runs little: it is compiled for the compiler's
    # speed (the code under test keeps its optimisation).
    if(KESH_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
        target_compile_options(${name} PRIVATE -Og)
    endif()
    # The files of a suite share most of what they include (GoogleTest, the
    # fixtures, the library under test): a unity build compiles sixteen at
    # a time.
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
    target_compile_definitions(${name} PRIVATE
        KESH_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        KESH_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set(scratch ${PROJECT_BINARY_DIR}/test-scratch/${name})
    file(MAKE_DIRECTORY ${scratch})
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${scratch}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 300
        PROPERTIES ENVIRONMENT "XDG_DATA_HOME=${scratch}/xdg-data" ${cost})
endfunction()
