# Writes share/brevora/build-info.json, the facts a program reads about its own build, keyed as an application's
# information dictionary. The analytics host and token stay out of the file unless the build is given them, so a
# build uploads nothing unless its maker configures it; neither is ever committed.
set(BREVORA_VERSION "${PROJECT_VERSION}" CACHE STRING "The version the programs report")
set(BREVORA_BUILD_NUMBER "1" CACHE STRING "The build number the programs report")
set(BREVORA_ANALYTICS_HOST "" CACHE STRING "The analytics service's https URL (empty: no uploads)")
set(BREVORA_ANALYTICS_TOKEN "" CACHE STRING "The analytics project token (empty: no uploads)")

function(brevora_build_info_entry json key value)
  if(value STREQUAL "")
    return()
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(JSON updated SET "${${json}}" "${key}" "\"${value}\"")
  set(${json} "${updated}" PARENT_SCOPE)
endfunction()

set(BREVORA_BUILD_INFO "{}")
brevora_build_info_entry(BREVORA_BUILD_INFO CFBundleShortVersionString "${BREVORA_VERSION}")
brevora_build_info_entry(BREVORA_BUILD_INFO CFBundleVersion "${BREVORA_BUILD_NUMBER}")
brevora_build_info_entry(BREVORA_BUILD_INFO BVPostHogHost "${BREVORA_ANALYTICS_HOST}")
brevora_build_info_entry(BREVORA_BUILD_INFO BVPostHogToken "${BREVORA_ANALYTICS_TOKEN}")
# Rewritten only when it changes, so that nothing that reads it rebuilds for nothing.
set(BREVORA_BUILD_INFO_FILE ${BREVORA_SHARE_DIR}/build-info.json)
set(BREVORA_BUILD_INFO_WRITTEN "")
if(EXISTS ${BREVORA_BUILD_INFO_FILE})
  file(READ ${BREVORA_BUILD_INFO_FILE} BREVORA_BUILD_INFO_WRITTEN)
endif()
if(NOT BREVORA_BUILD_INFO_WRITTEN STREQUAL "${BREVORA_BUILD_INFO}\n")
  file(WRITE ${BREVORA_BUILD_INFO_FILE} "${BREVORA_BUILD_INFO}\n")
endif()
