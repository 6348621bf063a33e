# Builds the Debian package from this build tree, then checks its file list and control fields,
# validates the desktop entry and the AppStream file it holds, and runs lintian on it.
foreach(tool dpkg-deb desktop-file-validate appstreamcli lintian)
    find_program(${tool}_program ${tool} REQUIRED)
endforeach()
set(out ${WORK_DIR}/package)
file(REMOVE_RECURSE ${out})
file(MAKE_DIRECTORY ${out})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} --config ${BUILD_DIR}/CPackConfig.cmake -G DEB -B ${out}
                        -D CPACK_OUTPUT_FILE_PREFIX=${out}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB debs ${out}/varnelo_*.deb)
list(LENGTH debs count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack failed (${result}), packages: ${debs}\n${output}")
endif()
set(deb ${debs})
message(STATUS "package: ${deb}")

# The file list, exactly: no test, bench or build file, and every file the desktop needs.
execute_process(COMMAND ${dpkg-deb_program} --contents ${deb} OUTPUT_VARIABLE contents
                RESULT_VARIABLE result)
string(REPLACE "\n" ";" lines "${contents}")
set(files)
foreach(line ${lines})
    if(line MATCHES "^[-l].* \\./(.*)$")
        list(APPEND files "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(SORT files)
set(expected
    "usr/bin/varnelo -> ../lib/varnelo/varnelo" usr/bin/varnelo-bank
    usr/lib/varnelo/Quillmere.ico usr/lib/varnelo/bg_poetry.bmp usr/lib/varnelo/db21.mdb
    usr/lib/varnelo/varnelo
    usr/lib/varnelo/banks/qianjiashi.mdb usr/lib/varnelo/banks/qianjiashi.txt
    usr/lib/varnelo/banks/songci300.mdb usr/lib/varnelo/banks/songci300.txt
    usr/lib/varnelo/banks/tang300.mdb usr/lib/varnelo/banks/tang300.txt
    usr/lib/varnelo/banks/xiaoxue-chuzhong.mdb usr/lib/varnelo/banks/xiaoxue-chuzhong.txt
    usr/share/applications/varnelo.desktop
    usr/share/doc/varnelo/changelog.gz usr/share/doc/varnelo/copyright)
foreach(size 16 32 48 64 128 256)
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/varnelo.png)
endforeach()
list(APPEND expected usr/share/man/man1/varnelo-bank.1.gz usr/share/man/man1/varnelo.1.gz
     usr/share/metainfo/io.github.varnelo.varnelo.metainfo.xml usr/share/mime/packages/varnelo.xml)
list(SORT expected)
if(NOT files STREQUAL expected)
    string(REPLACE ";" "\n  " got "${files}")
    string(REPLACE ";" "\n  " want "${expected}")
    message(FATAL_ERROR "file list differs.\ngot:\n  ${got}\nexpected:\n  ${want}")
endif()

execute_process(COMMAND ${dpkg-deb_program} --field ${deb} Package Section Depends
                OUTPUT_VARIABLE fields)
foreach(field "Package: varnelo" "Section: education" "libqt6widgets6" "fonts-arphic-ukai"
              "fonts-wqy-microhei")
    string(FIND "${fields}" "${field}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "control fields lack '${field}':\n${fields}")
    endif()
endforeach()

# The desktop entry and the AppStream file as installed.
execute_process(COMMAND ${dpkg-deb_program} --extract ${deb} ${out}/root RESULT_VARIABLE result)
execute_process(COMMAND ${desktop-file-validate_program}
                        ${out}/root/usr/share/applications/varnelo.desktop
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate (${result}):\n${output}")
endif()
# Each action of the desktop entry starts the program on a bank the package holds.
file(STRINGS ${out}/root/usr/share/applications/varnelo.desktop execs REGEX "^Exec=")
set(banks_started 0)
foreach(exec ${execs})
    if(exec MATCHES "^Exec=varnelo (/.*\\.mdb)$")
        if(NOT EXISTS ${out}/root${CMAKE_MATCH_1})
            message(FATAL_ERROR "the desktop entry starts a bank the package lacks: ${exec}")
        endif()
        math(EXPR banks_started "${banks_started} + 1")
    elseif(NOT exec STREQUAL "Exec=varnelo %f")
        message(FATAL_ERROR "unexpected line in the desktop entry: ${exec}")
    endif()
endforeach()
if(NOT banks_started EQUAL 4)
    message(FATAL_ERROR "the desktop entry starts ${banks_started} banks, not 4:\n${execs}")
endif()
execute_process(COMMAND ${appstreamcli_program} validate --no-net
                        ${out}/root/usr/share/metainfo/io.github.varnelo.varnelo.metainfo.xml
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate (${result}):\n${output}")
endif()

# lintian: no error (its warnings and notes are printed for the log).
execute_process(COMMAND ${lintian_program} --fail-on error ${deb}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message(STATUS "lintian (${result}):\n${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lintian reports errors")
endif()
