# Read by cpack before it builds a package: every time stamp in the package
# is SOURCE_DATE_EPOCH, the newest changelog entry's date (found when the
# build was configured) unless the caller sets another.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_QUORVANTIS_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_QUORVANTIS_SOURCE_DATE_EPOCH}")
endif()
