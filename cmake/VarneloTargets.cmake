# Helpers shared by the folders' CMakeLists.

# Adds a folder of the project when it has a CMakeLists.txt.
macro(varnelo_add_folder dir)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
        add_subdirectory(${PROJECT_SOURCE_DIR}/${dir} ${PROJECT_BINARY_DIR}/${dir})
    endif()
endmacro()

# varnelo_library(NAME FOLDER_SOURCES... [DEPS libs...])
# A static library of one folder. Headers are included as "folder/file.h" from the project root.
function(varnelo_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
endfunction()

set(VARNELO_TEST_BIN_DIR ${CMAKE_BINARY_DIR}/tests)

# Environment every test runs in: Qt's offscreen platform, a private runtime folder, and none of
# the scaling variables that would change pixel sizes.
set(VARNELO_TEST_ENV
    "QT_QPA_PLATFORM=set:offscreen"
    "XDG_RUNTIME_DIR=set:${CMAKE_BINARY_DIR}/xdg-runtime"
    "QT_SCALE_FACTOR=unset:"
    "QT_SCREEN_SCALE_FACTORS=unset:"
    "QT_FONT_DPI=unset:"
    "QT_ENABLE_HIGHDPI_SCALING=unset:"
    "QT_AUTO_SCREEN_SCALE_FACTOR=unset:")
if(WIN32 AND CMAKE_CROSSCOMPILING)
    # Under wine: Qt Test's output goes to the pipe ctest reads, not to the debugger. On Windows
    # the offscreen platform reads font files from one folder only; it gets the Kai face and the
    # face behind it that the Linux tests see through fontconfig (scripts/test-windows.sh
    # installs them).
    set(test_fonts ${CMAKE_BINARY_DIR}/test-fonts)
    file(MAKE_DIRECTORY ${test_fonts})
    foreach(font arphic/ukai.ttc wqy/wqy-microhei.ttc)
        get_filename_component(name ${font} NAME)
        file(CREATE_LINK /usr/share/fonts/truetype/${font} ${test_fonts}/${name} SYMBOLIC)
    endforeach()
    list(APPEND VARNELO_TEST_ENV "QT_FORCE_STDERR_LOGGING=set:1" "QT_QPA_FONTDIR=set:${test_fonts}")
    # wine hides the host's QT_ variables from Windows programs and hands WINEQT_X on as QT_X.
    foreach(entry IN LISTS VARNELO_TEST_ENV)
        if(entry MATCHES "^QT_")
            list(APPEND VARNELO_TEST_ENV "WINE${entry}")
        endif()
    endforeach()
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/xdg-runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/xdg-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# varnelo_gtest(NAME SOURCES... DEPS libs...): a GoogleTest program, registered test by test.
function(varnelo_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    find_package(GTest REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VARNELO_TEST_BIN_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
    # Test helpers are included as "tests/support/...".
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    include(GoogleTest)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${VARNELO_TEST_BIN_DIR}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT_MODIFICATION "${VARNELO_TEST_ENV}")
endfunction()

# varnelo_qttest(NAME SOURCES... DEPS libs...): a Qt Test program, one CTest test.
function(varnelo_qttest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VARNELO_TEST_BIN_DIR}
                                             AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} Qt6::Test Qt6::Widgets)
    varnelo_import_qt_plugins(${name})
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${VARNELO_TEST_BIN_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION "${VARNELO_TEST_ENV}")
endfunction()

# varnelo_import_qt_plugins(TARGET): with a static Qt, links the platform plugins a window
# program needs into TARGET: the native one and the offscreen one the tests run on.
function(varnelo_import_qt_plugins target)
    get_target_property(qt_core_type Qt6::Core TYPE)
    if(NOT qt_core_type STREQUAL "STATIC_LIBRARY")
        return()
    endif()
    set(plugins Qt6::QOffscreenIntegrationPlugin)
    if(WIN32)
        list(APPEND plugins Qt6::QWindowsIntegrationPlugin Qt6::QWindowsVistaStylePlugin
             Qt6::QICOPlugin)
    endif()
    qt_import_plugins(${target} INCLUDE ${plugins})
endfunction()
