# Copies SOURCE to DEST when SOURCE exists (the page's bcrypt comes from npm; without it the
# page runs and says that passwords cannot be hashed).
if(EXISTS "${SOURCE}")
  file(COPY_FILE "${SOURCE}" "${DEST}" ONLY_IF_DIFFERENT)
else()
  message(WARNING "${SOURCE} is missing: run npm ci in the project folder for the page's bcrypt")
endif()
