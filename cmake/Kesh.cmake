# kesh_library(<name> SOURCES ... DEPS ...)
# A static library whose headers are included with the prefix of its folder:
# "core/utf8string.h" for engine/core, "game/world/level/base_level.h" for
# game/world. Each library has an include root of its own, a folder of the
# build holding one link named by the prefix that points at the library's
# folder; the root is public, so a library sees its own headers and those of
# the libraries it declares (directly or through theirs), and an include of
# any other fails to compile. A folder without sources yet is an interface
# library with the same root and dependencies, so that the libraries above
# it link the same way. Every library and its declared dependencies are
# recorded for the layering file (kesh_write_layering).
function(kesh_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "^engine/" "" prefix ${folder})
    set(root ${PROJECT_BINARY_DIR}/include/${name})
    get_filename_component(link_parent ${root}/${prefix} DIRECTORY)
    file(MAKE_DIRECTORY ${link_parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${prefix} SYMBOLIC)
    if(ARG_SOURCES)
        add_library(${name} STATIC ${ARG_SOURCES})
        target_include_directories(${name} PUBLIC ${root})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${root})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
    set_property(GLOBAL APPEND PROPERTY KESH_LIBRARIES ${name})
    set_property(GLOBAL PROPERTY KESH_LIBRARY_FOLDER_${name} ${folder})
    set_property(GLOBAL PROPERTY KESH_LIBRARY_PREFIX_${name} ${prefix})
    set_property(GLOBAL PROPERTY KESH_LIBRARY_DEPS_${name} ${ARG_DEPS})
endfunction()

# kesh_write_layering(<file>)
# Writes one line per library: its name, its folder, its include prefix and
# the libraries it declares (other dependencies left out), separated by
# tabs. The layering test reads it; call it after every library is made.
function(kesh_write_layering file)
    get_property(libraries GLOBAL PROPERTY KESH_LIBRARIES)
    set(text "")
    foreach(name ${libraries})
        get_property(folder GLOBAL PROPERTY KESH_LIBRARY_FOLDER_${name})
        get_property(prefix GLOBAL PROPERTY KESH_LIBRARY_PREFIX_${name})
        get_property(deps GLOBAL PROPERTY KESH_LIBRARY_DEPS_${name})
        set(declared "")
        foreach(dep ${deps})
            if(dep IN_LIST libraries)
                list(APPEND declared ${dep})
            endif()
        endforeach()
        list(JOIN declared " " declared)
        string(APPEND text "${name}\t${folder}\t${prefix}\t${declared}\n")
    endforeach()
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()

# kesh_test_suite(<name> SOURCES ... DEPS ... [COST n] [SHARDS n] [PER_TEST])
# One GoogleTest executable. Tests run from a scratch folder and with
# XDG_DATA_HOME pointing into it, so nothing they save reaches the user's
# data folder. Listing the tests is only limited against a hang: a loaded
# machine may take many seconds to start a sanitizer build.
# Every TEST becomes a ctest entry of its own, so that `ctest -R NAME` runs
# one test. A suite's tests are cheap next to starting a sanitizer build, so
# `make test` runs a unit suite as a few shards of one process each (the
# entries "<name>.shardN", GoogleTest's own sharding) and leaves the
# single entries, labelled "single", to runs that ask for them: about four
# test files a shard, at most eight, or SHARDS of them (the end-to-end tests,
# whose tests each start the game, as many shards as keep each short).
# PER_TEST suites (the desktop backend's) run test by test in `make test`
# too. COST, when given, is each test's and each shard's ctest cost: ctest
# starts costlier entries first until it has timed them once. Every entry is kept
# under two minutes on two quiet cores (docs/building.md says how to measure
# it); its time limit, KESH_TEST_TIMEOUT, is five times that, a guard
# against a hang that leaves room for a loaded machine.
set(KESH_TEST_TIMEOUT 600)
function(kesh_test_suite name)
    cmake_parse_arguments(ARG "PER_TEST" "COST;SHARDS" "SOURCES;DEPS" ${ARGN})
    set(cost)
    if(ARG_COST)
        set(cost COST ${ARG_COST})
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} kesh_test_support GTest::gtest GTest::gmock)
    # The tests' own code runs little: it is compiled for the compiler's
    # speed, unoptimised (the code under test keeps its optimisation).
    if(KESH_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
        target_compile_options(${name} PRIVATE -O0)
    endif()
    # The suites' command lines and their code name no folder of this clone
    # (the support library's KeshTest::sourceDir() and binaryDir() do, and
    # the file names of GoogleTest's messages are given from the source
    # folder): a clone in another folder finds their objects in the
    # compiler cache.
    target_compile_options(${name} PRIVATE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
    set(scratch ${PROJECT_BINARY_DIR}/test-scratch/${name})
    file(MAKE_DIRECTORY ${scratch})
    set(labels)
    if(NOT ARG_PER_TEST)
        set(labels LABELS single)
        # About four test files a shard, at most eight shards.
        list(LENGTH ARG_SOURCES files)
        math(EXPR shards "(${files} + 3) / 4")
        if(shards GREATER 8)
            set(shards 8)
        endif()
        if(ARG_SHARDS)
            set(shards ${ARG_SHARDS})
        endif()
        math(EXPR last "${shards} - 1")
        foreach(i RANGE ${last})
            set(shard "${name}.shard${i}")
            add_test(NAME ${shard} COMMAND ${name} WORKING_DIRECTORY ${scratch})
            set_tests_properties(${shard} PROPERTIES TIMEOUT ${KESH_TEST_TIMEOUT} ENVIRONMENT
                "XDG_DATA_HOME=${scratch}/xdg-data;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
            if(ARG_COST)
                set_tests_properties(${shard} PROPERTIES COST ${ARG_COST})
            endif()
        endforeach()
    endif()
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${scratch}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 300
        PROPERTIES ENVIRONMENT "XDG_DATA_HOME=${scratch}/xdg-data" TIMEOUT ${KESH_TEST_TIMEOUT} ${cost} ${labels})
endfunction()
