# Unity builds: a target's sources compile in batches, each batch one compiler run, so the headers a batch shares
# (the JSON library, Qt, GoogleTest) are parsed once per batch rather than once per source. cmake/unity-batches.py
# packs the batches so that no two sources in one declare the same file-local name (anonymous namespace, `static`,
# namespace-scope constants, local types); a source with its own compile options compiles alone.
#
# The batches are worked out when CMake configures, which `make` does before every build. A build run by hand
# after an edit that gives two sources of a batch the same local name fails with a redefinition: configure again
# (`cmake --preset test`) and the batches are packed anew.
option(BREVORA_UNITY "Compile sources in unity batches" ON)
set(BREVORA_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch at most")
if(BREVORA_UNITY)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()

# brevora_unity(<target>…): the targets whose sources compile in batches, packed by brevora_unity_batches().
function(brevora_unity)
  if(BREVORA_UNITY)
    set_property(GLOBAL APPEND PROPERTY BREVORA_UNITY_TARGETS ${ARGN})
  endif()
endfunction()

# Packs every target named to brevora_unity() in one run of the packer, after all targets exist.
function(brevora_unity_batches)
  get_property(targets GLOBAL PROPERTY BREVORA_UNITY_TARGETS)
  set(arguments)
  foreach(target IN LISTS targets)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    list(APPEND arguments "@${target}")
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${dir}/${source}")
      endif()
      set(own FALSE)
      foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                       SKIP_UNITY_BUILD_INCLUSION)
        get_source_file_property(value "${source}" TARGET_DIRECTORY ${target} ${property})
        if(value)
          set(own TRUE)
        endif()
      endforeach()
      if(NOT own)
        list(APPEND arguments "${source}")
      endif()
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endforeach()
  if(NOT arguments)
    return()
  endif()
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/unity-batches.py ${BREVORA_UNITY_BATCH_SIZE} ${arguments}
    OUTPUT_VARIABLE batches COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" batches "${batches}")
  foreach(line IN LISTS batches)
    if(line MATCHES "^([^|]+)\\|([0-9]+)\\|(.+)$")
      set_source_files_properties("${CMAKE_MATCH_3}" TARGET_DIRECTORY ${CMAKE_MATCH_1}
        PROPERTIES UNITY_GROUP ${CMAKE_MATCH_1}_${CMAKE_MATCH_2})
    endif()
  endforeach()
endfunction()
