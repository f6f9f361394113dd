#!/usr/bin/env bash
# Collects every translatable text of the program into the catalogues
# resources/translations/ORV_cs.ts (to be translated) and ORV_en.ts (plural
# forms only). New texts appear in ORV_cs.ts as unfinished: give each its
# Czech translation (Qt Linguist, or by editing the file) before committing.
# With a folder argument the catalogues are copied there and updated there,
# leaving the committed ones alone (the translation test does this).
set -euo pipefail
cd "$(dirname "$0")/.."
out=resources/translations
if [ $# -gt 0 ]; then
  out=$1
  cp resources/translations/ORV_cs.ts resources/translations/ORV_en.ts "$out"/
fi
sources=()
for d in common link telemetry config workspace devices widgets maps exports updates app resources/Qml; do
  [ -d "$d" ] && sources+=("$d")
done
lupdate -silent -no-obsolete -locations none -extensions cpp,h,ui,qml,js \
  -target-language cs_CZ "${sources[@]}" -ts "$out/ORV_cs.ts"
lupdate -silent -no-obsolete -locations none -extensions cpp,h,ui,qml,js -pluralonly \
  -target-language en_US "${sources[@]}" -ts "$out/ORV_en.ts"
