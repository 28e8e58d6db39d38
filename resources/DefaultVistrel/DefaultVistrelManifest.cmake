# cmake -DPLAIN=<plain video> -DPETALS=<folder> -DID=<identifier> -DSCRAMBLER=<vistrel-media> -P this
# Scrambles the plain video into the petals folder with its own checksum and writes the manifest.
file(SHA256 "${PLAIN}" checksum)
file(SIZE "${PLAIN}" size)
set(asset "${PETALS}/${ID}.mov")
execute_process(COMMAND "${SCRAMBLER}" scramble "${PLAIN}" "${asset}" --checksum "${checksum}"
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
    message(FATAL_ERROR "vistrel-media could not scramble the default vistrel")
endif()
set(duration 6)
math(EXPR bitrate "${size} * 8 / ${duration}")
file(WRITE "${PETALS}/${ID}-manifest.json" "{
  \"id\": \"${ID}\",
  \"title\": \"Petal Drift\",
  \"details\": \"Slow waves of colour drifting across the screen.\",
  \"categoryIdentifier\": \"abstract\",
  \"type\": \"video\",
  \"appVersion\": \"3\",
  \"version\": 1,
  \"checksum\": \"${checksum}\",
  \"sourceChecksum\": \"${checksum}\",
  \"duration\": ${duration}.0,
  \"fileSize\": ${size},
  \"bitrate\": ${bitrate},
  \"width\": 1920,
  \"height\": 1080,
  \"thumbnailTimestamp\": 2.0,
  \"contentRating\": \"none\",
  \"linkTitle\": \"Vistrel\",
  \"linkURL\": \"https://vistrel.app\",
  \"keywords\": [\"abstract\", \"gradient\", \"calm\"],
  \"tags\": [\"abstract\", \"colour\"],
  \"createdAt\": \"2026-01-01T00:00:00Z\",
  \"modifiedAt\": \"2026-01-01T00:00:00Z\",
  \"files\": {
    \"asset\": \"${ID}.mov\",
    \"largeThumbnail\": \"${ID}-large.heic\",
    \"preview\": \"${ID}-preview.mov\",
    \"largePreview\": \"${ID}-preview-large.mov\"
  }
}
")
