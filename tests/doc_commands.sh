# Sourced by the checks of the documents' commands.
# matches EXPECTED-FILE PRINTED-FILE: the printed lines are the expected ones, where a line
# "..." stands for any number of printed lines.
matches() {
  local -a want got
  mapfile -t want <"$1"
  mapfile -t got <"$2"
  local pos=0 anchored=1 line k
  for line in "${want[@]}"; do
    if [ "$line" = "..." ]; then anchored=0; continue; fi
    if [ $anchored = 1 ]; then
      [ $pos -lt ${#got[@]} ] && [ "${got[$pos]}" = "$line" ] || return 1
      pos=$((pos + 1))
    else
      for ((k = pos; k < ${#got[@]}; k++)); do [ "${got[$k]}" = "$line" ] && break; done
      [ $k -lt ${#got[@]} ] || return 1
      pos=$((k + 1))
      anchored=1
    fi
  done
  [ $anchored = 0 ] || [ $pos -eq ${#got[@]} ]
}
