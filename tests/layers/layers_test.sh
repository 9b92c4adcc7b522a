#!/bin/sh
# Fails when a folder includes a project header from a folder it may not use, or Qt
# outside the windows and the programs: each folder is one layer, and the table below
# (also in the README's developers' section) says what each may include.
#   layers_test.sh SOURCE_DIR
cd "$1" || exit 2
status=0
check() {
  folder=$1; allowed=$2
  for header in $(grep -rhoE '#include "[a-z_]+/' "$folder" | sed 's/#include "//; s#/$##' | sort -u); do
    case " $folder $allowed " in
      *" $header "*) ;;
      *) echo "$folder/ includes $header/:"; grep -rn "#include \"$header/" "$folder" | sed 's/^/  /'; status=1 ;;
    esac
  done
}
check model ""
check equations "model"
check fileio "model equations"
check sitedata "model equations fileio"
check engine "model equations fileio"
check analysis "model equations fileio engine"
check study "model equations fileio engine analysis"
check interruption ""
check studyrun "model equations fileio engine analysis study interruption"
check cfexport "model equations fileio"
check cli "model equations fileio sitedata engine analysis study studyrun interruption cfexport"
check desktop "model equations fileio engine analysis"
check python "model equations fileio engine analysis study studyrun cli interruption"
check ui "model equations fileio sitedata engine analysis study studyrun desktop interruption cfexport"
for folder in model equations fileio sitedata engine analysis study interruption studyrun cfexport cli desktop python; do
  if grep -rlE '#include <(Q[A-Za-z]+|qcustomplot\.h)>' "$folder"; then
    echo "$folder/ includes Qt, which only the windows and the programs use"; status=1
  fi
done
if grep -rln 'desktop_model\.h\|Windows()' --include='*.cpp' --include='*.h' model equations fileio sitedata engine analysis study interruption studyrun cfexport cli desktop python ui app tests bench fuzz; then
  echo "the files above reach a desktop global"; status=1
fi
[ "$status" = 0 ] && echo "every folder includes only the layers below it"
exit "$status"
