# Helpers that keep the layers apart.

# kh_add_layer(NAME name SOURCES ... [DEPENDS ...] [TOOLKIT_FREE [LISTED_ONLY]])
# One static library per src/ folder. A toolkit-free layer gets a check that runs before it
# compiles and fails the build when one of its files includes a Qt header. With LISTED_ONLY the
# check covers the layer's own sources and the headers beside them, for a toolkit-free part that
# shares its folders with the Qt code over it (the browsers' rules).
function(kh_add_layer)
    cmake_parse_arguments(L "TOOLKIT_FREE;LISTED_ONLY" "NAME" "SOURCES;DEPENDS" ${ARGN})
    if(L_SOURCES)
        add_library(${L_NAME} STATIC ${L_SOURCES})
        set(scope PUBLIC)
    else()
        # A layer whose first sources have not landed yet still carries its place in the
        # dependency chain.
        add_library(${L_NAME} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_link_libraries(${L_NAME} ${scope} kh_options ${L_DEPENDS})
    target_include_directories(${L_NAME} ${scope} ${CMAKE_SOURCE_DIR}/src)
    if(L_TOOLKIT_FREE)
        set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${L_NAME}_no_qt.stamp)
        if(L_LISTED_ONLY)
            set(layer_files "")
            foreach(src ${L_SOURCES})
                get_filename_component(src ${src} ABSOLUTE)
                list(APPEND layer_files ${src})
                string(REGEX REPLACE "\\.cpp$" ".h" header ${src})
                if(EXISTS ${header})
                    list(APPEND layer_files ${header})
                endif()
            endforeach()
            set(listed ${CMAKE_CURRENT_BINARY_DIR}/${L_NAME}_files.txt)
            file(WRITE ${listed} "${layer_files}")
            set(what -DFILES_FROM=${listed})
        else()
            file(GLOB_RECURSE layer_files CONFIGURE_DEPENDS
                 ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
            set(what -DDIR=${CMAKE_CURRENT_SOURCE_DIR})
        endif()
        add_custom_command(
            OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -DLAYER=${L_NAME} ${what} -DSTAMP=${stamp}
                    -P ${CMAKE_SOURCE_DIR}/cmake/CheckNoQt.cmake
            DEPENDS ${layer_files} ${CMAKE_SOURCE_DIR}/cmake/CheckNoQt.cmake
            COMMENT "Checking that ${L_NAME} includes no Qt header")
        add_custom_target(${L_NAME}_no_qt DEPENDS ${stamp})
        add_dependencies(${L_NAME} ${L_NAME}_no_qt)
        set_property(GLOBAL APPEND PROPERTY KH_TOOLKIT_FREE_LAYERS ${L_NAME})
    endif()
endfunction()

# Fails configuration when a toolkit-free layer links Qt, directly or through another layer.
function(kh_check_toolkit_free)
    foreach(target ${ARGN})
        set(queue ${target})
        set(seen "")
        while(queue)
            list(POP_FRONT queue current)
            if(current IN_LIST seen OR NOT TARGET ${current})
                continue()
            endif()
            list(APPEND seen ${current})
            get_target_property(libs ${current} INTERFACE_LINK_LIBRARIES)
            get_target_property(direct ${current} LINK_LIBRARIES)
            foreach(lib IN LISTS libs direct)
                if(lib MATCHES "^Qt[0-9]*::" OR lib MATCHES "[Qq]t6")
                    message(FATAL_ERROR "${target} must not link Qt, but ${current} links ${lib}")
                endif()
                if(lib AND NOT lib MATCHES "-NOTFOUND$")
                    list(APPEND queue ${lib})
                endif()
            endforeach()
        endwhile()
    endforeach()
endfunction()
