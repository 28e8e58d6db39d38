# Writes the acknowledgements of the software the programs use, as Markdown, run after linking:
#
#   cmake -DPROGRAMS=<elf;...> -DEXTRA_LIBRARIES=<glob;...> -DEXTRA_PACKAGES=<package;...>
#         -DLIBRARY_ARCHITECTURE=<triplet> -DOUTPUT=<file> -P GenerateAcknowledgements.cmake
#
# Each NEEDED entry of PROGRAMS is mapped to the Debian package that holds it, as do the libraries
# matching EXTRA_LIBRARIES (loaded through another library); EXTRA_PACKAGES are added as they are. The
# packages are grouped by source package (name, version, homepage), and each package's
# /usr/share/doc/<package>/copyright is written in a fenced block. A package without one fails.

cmake_minimum_required(VERSION 3.25)

foreach(required PROGRAMS OUTPUT LIBRARY_ARCHITECTURE)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "GenerateAcknowledgements: ${required} is not set")
    endif()
endforeach()
find_program(READELF readelf REQUIRED)
find_program(DPKG_QUERY dpkg-query REQUIRED)
find_program(ICONV iconv REQUIRED)

# The libraries the programs name, by file name.
set(sonames)
foreach(program IN LISTS PROGRAMS)
    execute_process(COMMAND "${READELF}" -d --wide "${program}"
        OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed ERROR_VARIABLE error)
    if(failed)
        message(FATAL_ERROR "GenerateAcknowledgements: cannot read ${program}: ${error}")
    endif()
    string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]+\\]" entries "${dynamic}")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" soname "${entry}")
        list(APPEND sonames "${soname}")
    endforeach()
endforeach()
list(REMOVE_DUPLICATES sonames)

# Where a library may be registered: Debian keeps both the merged and the historic folders.
set(paths)
foreach(soname IN LISTS sonames)
    foreach(folder "/lib/${LIBRARY_ARCHITECTURE}" "/usr/lib/${LIBRARY_ARCHITECTURE}" "/lib" "/usr/lib")
        list(APPEND paths "${folder}/${soname}")
    endforeach()
endforeach()
foreach(pattern IN LISTS EXTRA_LIBRARIES)
    file(GLOB extra "/lib/${LIBRARY_ARCHITECTURE}/${pattern}" "/usr/lib/${LIBRARY_ARCHITECTURE}/${pattern}")
    if(NOT extra)
        message(FATAL_ERROR "GenerateAcknowledgements: no library matches ${pattern}")
    endif()
    foreach(library IN LISTS extra)
        get_filename_component(soname "${library}" NAME)
        list(APPEND sonames "${soname}")
        list(APPEND paths "${library}")
    endforeach()
endforeach()

# "package[:arch][, package…]: path" for every path some package holds; the others are reported on
# standard error and left out.
execute_process(COMMAND "${DPKG_QUERY}" -S ${paths} OUTPUT_VARIABLE owners ERROR_QUIET)
string(REPLACE "\n" ";" owner_lines "${owners}")
set(packages)
foreach(soname IN LISTS sonames)
    set(found)
    foreach(line IN LISTS owner_lines)
        if(line MATCHES "^([^:]+(:[a-z0-9]+)?): (.*)$")
            set(holders "${CMAKE_MATCH_1}")
            get_filename_component(name "${CMAKE_MATCH_3}" NAME)
            if(name STREQUAL soname)
                string(REPLACE ", " ";" holders "${holders}")
                list(APPEND found ${holders})
            endif()
        endif()
    endforeach()
    if(NOT found)
        message(FATAL_ERROR "GenerateAcknowledgements: no installed package holds ${soname}")
    endif()
    list(APPEND packages ${found})
endforeach()
list(APPEND packages ${EXTRA_PACKAGES})
list(TRANSFORM packages REPLACE ":.*$" "")
list(REMOVE_DUPLICATES packages)

# Package, source package, its version and homepage, one line each.
execute_process(
    COMMAND "${DPKG_QUERY}" -W "--showformat=\${Package}\t\${source:Package}\t\${source:Version}\t\${Homepage}\n" ${packages}
    OUTPUT_VARIABLE described RESULT_VARIABLE failed ERROR_VARIABLE error)
if(failed)
    message(FATAL_ERROR "GenerateAcknowledgements: cannot describe the packages: ${error}")
endif()
string(REPLACE "\n" ";" described_lines "${described}")
set(sources)
foreach(line IN LISTS described_lines)
    if(NOT line MATCHES "^([^\t]+)\t([^\t]+)\t([^\t]*)\t(.*)$")
        continue()
    endif()
    set(package "${CMAKE_MATCH_1}")
    set(source "${CMAKE_MATCH_2}")
    list(APPEND sources "${source}")
    set(version_${source} "${CMAKE_MATCH_3}")
    set(homepage_${source} "${CMAKE_MATCH_4}")
    list(APPEND packages_${source} "${package}")
endforeach()
list(REMOVE_DUPLICATES sources)
list(SORT sources CASE INSENSITIVE)

# A copyright file as UTF-8: most are, a few older ones are Latin-1.
function(read_copyright path result)
    execute_process(COMMAND "${ICONV}" -f UTF-8 -t UTF-8 "${path}" OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE invalid)
    if(invalid)
        execute_process(COMMAND "${ICONV}" -f ISO-8859-1 -t UTF-8 "${path}" OUTPUT_VARIABLE text)
    else()
        file(READ "${path}" text)
    endif()
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

# A fence longer than any run of backticks in `text`, so the text can never close it.
function(fence_for text result)
    set(fence "```")
    string(REGEX MATCHALL "`+" runs "${text}")
    foreach(run IN LISTS runs)
        string(LENGTH "${run}" length)
        string(LENGTH "${fence}" fence_length)
        if(length GREATER_EQUAL fence_length)
            string(REPEAT "`" ${length} fence)
            string(APPEND fence "`")
        endif()
    endforeach()
    set(${result} "${fence}" PARENT_SCOPE)
endfunction()

set(markdown "# Acknowledgements\n\nVistrel is built on the following software. Each section names a \
source package with its version and homepage, the packages of it that Vistrel uses, and their copyright \
and licence terms.\n")
foreach(source IN LISTS sources)
    list(REMOVE_DUPLICATES packages_${source})
    list(SORT packages_${source})
    string(APPEND markdown "\n## ${source} ${version_${source}}\n\n")
    if(homepage_${source})
        string(APPEND markdown "Homepage: <${homepage_${source}}>\n\n")
    endif()
    # Packages of one source usually share one copyright file: each text is written once.
    set(hashes)
    foreach(package IN LISTS packages_${source})
        set(copyright "/usr/share/doc/${package}/copyright")
        if(NOT EXISTS "${copyright}")
            message(FATAL_ERROR "GenerateAcknowledgements: package ${package} has no ${copyright}")
        endif()
        read_copyright("${copyright}" text)
        string(MD5 hash "${text}")
        if(NOT hash IN_LIST hashes)
            list(APPEND hashes "${hash}")
            set(text_${hash} "${text}")
        endif()
        list(APPEND holders_${hash} "${package}")
    endforeach()
    foreach(hash IN LISTS hashes)
        list(JOIN holders_${hash} ", " holders)
        fence_for("${text_${hash}}" fence)
        string(REGEX REPLACE "\n+$" "" text "${text_${hash}}")
        string(APPEND markdown "Copyright of ${holders}:\n\n${fence}text\n${text}\n${fence}\n\n")
        unset(holders_${hash})
    endforeach()
endforeach()

# Written beside the target and renamed into place, so a failed run never leaves half a file.
file(WRITE "${OUTPUT}.tmp" "${markdown}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
