# Copies the shipped data into share/brevora of the build tree, as an installed tree lays it out.
set(BREVORA_RESOURCE_ROOTS
  ${CMAKE_SOURCE_DIR}/data
  ${CMAKE_SOURCE_DIR}/Resources)

file(GLOB_RECURSE BREVORA_RESOURCE_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/data/*
  ${CMAKE_SOURCE_DIR}/Resources/*)

set(BREVORA_RESOURCE_OUTPUTS)
foreach(file IN LISTS BREVORA_RESOURCE_FILES)
  get_filename_component(name ${file} NAME)
  if(name STREQUAL ".gitkeep")
    continue()
  endif()
  if(file MATCHES "^${CMAKE_SOURCE_DIR}/data/")
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/data ${file})
  else()
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/Resources ${file})
  endif()
  set(out ${BREVORA_SHARE_DIR}/${rel})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${out}
    DEPENDS ${file} VERBATIM)
  list(APPEND BREVORA_RESOURCE_OUTPUTS ${out})
endforeach()
add_custom_target(BrevoraResources ALL DEPENDS ${BREVORA_RESOURCE_OUTPUTS})
install(DIRECTORY ${BREVORA_SHARE_DIR}/ DESTINATION share/brevora)
