# Writes the build date header; run at every build, it rewrites the file only
# when the date changed, so a new day recompiles the one file including it.
# TIMESTAMP honours SOURCE_DATE_EPOCH for reproducible builds.
string(TIMESTAMP ORV_BUILD_DATE "%Y-%m-%d" UTC)
file(WRITE ${OUT}.tmp "#pragma once\n#define ORV_BUILD_DATE \"${ORV_BUILD_DATE}\"\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
