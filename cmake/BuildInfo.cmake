# Writes share/brevora/build-info.json, the facts a program reads about its own build, keyed as an application's
# information dictionary. The analytics host and token, and the update feed and its key, stay out of the file unless
# the build is given them, so a build uploads nothing and never updates itself unless its maker configures it;
# none of them is ever committed.
set(BREVORA_VERSION "${PROJECT_VERSION}" CACHE STRING "The version the programs report")
set(BREVORA_BUILD_NUMBER "1" CACHE STRING "The build number the programs report")
set(BREVORA_ANALYTICS_HOST "" CACHE STRING "The analytics service's https URL (empty: no uploads)")
set(BREVORA_ANALYTICS_TOKEN "" CACHE STRING "The analytics project token (empty: no uploads)")
set(BREVORA_UPDATE_FEED_URL "" CACHE STRING "The update feed's https URL (empty: no updates)")
set(BREVORA_UPDATE_PUBLIC_KEY "" CACHE STRING "Base64 of the Ed25519 key update archives are signed with (empty: no updates)")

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
brevora_build_info_entry(BREVORA_BUILD_INFO BVUpdateFeedURL "${BREVORA_UPDATE_FEED_URL}")
brevora_build_info_entry(BREVORA_BUILD_INFO BVUpdatePublicKey "${BREVORA_UPDATE_PUBLIC_KEY}")
# Rewritten only when it changes, so that nothing that reads it rebuilds for nothing.
set(BREVORA_BUILD_INFO_FILE ${BREVORA_SHARE_DIR}/build-info.json)
set(BREVORA_BUILD_INFO_WRITTEN "")
if(EXISTS ${BREVORA_BUILD_INFO_FILE})
  file(READ ${BREVORA_BUILD_INFO_FILE} BREVORA_BUILD_INFO_WRITTEN)
endif()
if(NOT BREVORA_BUILD_INFO_WRITTEN STREQUAL "${BREVORA_BUILD_INFO}\n")
  file(WRITE ${BREVORA_BUILD_INFO_FILE} "${BREVORA_BUILD_INFO}\n")
endif()
