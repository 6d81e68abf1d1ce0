# The loader beneath the exports, and the listing.
target_link_libraries(${name} PRIVATE seqlib_testing)
