# The layers: one static library per src/ folder, each including only its own folder and the
# folders of the layers it depends on (directly or further down). The build checks this before a
# layer compiles, so an upward include fails the build; configuration fails on a circle of layers,
# on a toolkit-free layer that links Qt and on a folder under src/ that is no layer.

set(KH_LAYER_CHECK ${CMAKE_CURRENT_LIST_DIR}/CheckLayer.cmake)

# kh_add_layer(NAME name SOURCES ... [DEPENDS ...] [TOOLKIT_FREE])
# Adds the layer of the current folder. DEPENDS may name other layers and outside libraries; a
# toolkit-free layer may include no Qt header either.
function(kh_add_layer)
    cmake_parse_arguments(L "TOOLKIT_FREE" "NAME" "SOURCES;DEPENDS" ${ARGN})
    add_library(${L_NAME} STATIC ${L_SOURCES})
    target_link_libraries(${L_NAME} PUBLIC kh_options ${L_DEPENDS})
    target_include_directories(${L_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    set_property(GLOBAL APPEND PROPERTY KH_LAYERS ${L_NAME})
    set_property(GLOBAL PROPERTY KH_LAYER_DIR_${L_NAME} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL PROPERTY KH_LAYER_DEPENDS_${L_NAME} ${L_DEPENDS})
    set_property(GLOBAL PROPERTY KH_LAYER_TOOLKIT_FREE_${L_NAME} ${L_TOOLKIT_FREE})
endfunction()

# The layers among a layer's DEPENDS.
function(_kh_layer_depends layer out)
    get_property(layers GLOBAL PROPERTY KH_LAYERS)
    get_property(depends GLOBAL PROPERTY KH_LAYER_DEPENDS_${layer})
    set(result "")
    foreach(d IN LISTS depends)
        if(d IN_LIST layers)
            list(APPEND result ${d})
        endif()
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# Fails when following the layers' DEPENDS from `layer` comes back to a layer on the path.
function(_kh_find_circle layer path)
    if(layer IN_LIST path)
        list(APPEND path ${layer})
        list(JOIN path " -> " text)
        message(FATAL_ERROR "The layers depend on each other in a circle: ${text}")
    endif()
    list(APPEND path ${layer})
    _kh_layer_depends(${layer} below)
    foreach(d IN LISTS below)
        _kh_find_circle(${d} "${path}")
    endforeach()
endfunction()

# Fails configuration when a toolkit-free layer links Qt, directly or through another target.
function(_kh_check_links_no_qt target)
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
endfunction()

# Call once, after every layer is added. `ROOT` is the folder whose subfolders are all layers,
# `EXCEPT` the subfolders that hold no layer (the executables' mains).
function(kh_check_layers)
    cmake_parse_arguments(C "" "ROOT" "EXCEPT" ${ARGN})
    get_property(layers GLOBAL PROPERTY KH_LAYERS)
    set(folders "")
    foreach(layer IN LISTS layers)
        get_property(dir GLOBAL PROPERTY KH_LAYER_DIR_${layer})
        get_filename_component(folder ${dir} NAME)
        list(APPEND folders ${folder})
    endforeach()

    file(GLOB entries LIST_DIRECTORIES true ${C_ROOT}/*)
    foreach(entry IN LISTS entries)
        get_filename_component(folder ${entry} NAME)
        if(IS_DIRECTORY ${entry} AND NOT folder IN_LIST folders AND NOT folder IN_LIST C_EXCEPT)
            message(FATAL_ERROR "${entry} is no layer: each folder under ${C_ROOT} is one library")
        endif()
    endforeach()

    foreach(layer IN LISTS layers)
        _kh_find_circle(${layer} "")
        get_property(toolkit_free GLOBAL PROPERTY KH_LAYER_TOOLKIT_FREE_${layer})
        if(toolkit_free)
            _kh_check_links_no_qt(${layer})
        endif()

        # The folders this layer may include from: its own and every layer below it.
        get_property(dir GLOBAL PROPERTY KH_LAYER_DIR_${layer})
        get_filename_component(own ${dir} NAME)
        set(allowed ${own})
        _kh_layer_depends(${layer} queue)
        set(seen "")
        while(queue)
            list(POP_FRONT queue below)
            if(below IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${below})
            get_property(below_dir GLOBAL PROPERTY KH_LAYER_DIR_${below})
            get_filename_component(below_folder ${below_dir} NAME)
            list(APPEND allowed ${below_folder})
            _kh_layer_depends(${below} further)
            list(APPEND queue ${further})
        endwhile()

        set(rules ${CMAKE_BINARY_DIR}/layers/${layer}.cmake)
        file(WRITE ${rules}
             "set(LAYER ${layer})\nset(DIR \"${dir}\")\nset(LAYER_FOLDERS ${folders})\n"
             "set(ALLOWED ${allowed})\nset(TOOLKIT_FREE ${toolkit_free})\n")
        file(GLOB_RECURSE layer_files CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.cpp)
        set(stamp ${CMAKE_BINARY_DIR}/layers/${layer}.stamp)
        add_custom_command(
            OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -DRULES=${rules} -DSTAMP=${stamp} -P ${KH_LAYER_CHECK}
            DEPENDS ${layer_files} ${rules} ${KH_LAYER_CHECK}
            COMMENT "Checking the includes of ${layer}")
        add_custom_target(${layer}_includes DEPENDS ${stamp})
        add_dependencies(${layer} ${layer}_includes)
    endforeach()
endfunction()
