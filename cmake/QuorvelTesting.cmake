# quorvel_add_gtest(<name> SOURCES <files...> [LIBRARIES <targets...>] [GUI] [WINDOWS])
#
# Builds one GoogleTest executable and registers its tests with CTest. Every executable gets the
# shared test main (a JUCE assertion fails the running test) and the allocation guard. Link
# quorvel_engine / quorvel_presets for the GUI-free layers; link Quorvel (the plug-in's shared
# code) for processor and editor tests: nothing compiles JUCE a second time. GUI adds an
# environment that brings up JUCE's message manager for components. WINDOWS (implies GUI) is for
# tests that open real windows, menus or dialogs or take keyboard focus: each test process runs on
# an X server of its own (tests/support/private-display.sh), so tests running in parallel never
# share windows or focus, and none of them reaches the desktop of whoever runs them.

add_library(quorvel_test_support OBJECT
    "${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/AllocationGuard.cpp")
target_link_libraries(quorvel_test_support PUBLIC quorvel_juce_base GTest::gtest)
target_include_directories(quorvel_test_support PUBLIC "${PROJECT_SOURCE_DIR}")

# Every test that opens no window runs with this environment: DISPLAY names no X server at all.
# Left unset, it would not mean "no display": JUCE then connects to ":0", which may be the desktop
# of whoever runs the tests or another test's private X server that goes away mid-test. Set here,
# no test depends on the DISPLAY that ctest was started with.
set(QUORVEL_TEST_WITHOUT_DISPLAY "DISPLAY=none")

function(quorvel_add_gtest name)
    cmake_parse_arguments(ARG "GUI;WINDOWS" "" "SOURCES;LIBRARIES" ${ARGN})

    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} quorvel_test_support GTest::gtest)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")

    if(Quorvel IN_LIST ARG_LIBRARIES)
        # The shared code links JUCE's GUI modules privately (as JUCE's own plug-in wrappers see
        # it, re-export its include folders and definitions rather than linking them publicly).
        target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:Quorvel,INCLUDE_DIRECTORIES>)
        target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:Quorvel,COMPILE_DEFINITIONS>)
    endif()

    if(ARG_WINDOWS)
        set(ARG_GUI ON)
        # gtest_discover_tests starts every test (and the listing of tests) through the target's
        # emulator.
        set_target_properties(${name} PROPERTIES
            CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tests/support/private-display.sh")
    endif()

    if(ARG_GUI)
        target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/GuiTestEnvironment.cpp")
    endif()

    # (private-display.sh replaces DISPLAY for WINDOWS tests.)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300 ENVIRONMENT "${QUORVEL_TEST_WITHOUT_DISPLAY}")
endfunction()
