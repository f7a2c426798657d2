#!/bin/sh
# The mail run, from cron or a systemd timer: crashmail tosses what came
# in, the gateway moves mail both ways, crashmail scans what the gateway
# wrote. Every step runs whatever an earlier one ended with (the scan sends
# what the gateway wrote before an error), and the script ends with the
# worst status of its steps, naming each step that failed. A clean run
# prints nothing, so cron mails only when something went wrong.
prefs=/srv/fido/crashmail.prefs
crashlog=/srv/fido/log/crashmail.log  # crashmail's LOGFILE
inbound=/srv/fido/inbound             # crashmail's INBOUND
worst=0

# Keeps a status when it is the worst so far.
worse() {
  if [ "$1" -gt "$worst" ]; then worst=$1; fi
}

# Runs a step; a failure is named, and its status kept.
step() {
  name=$1
  shift
  "$@"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "mailrun: $name ended with status $status" >&2
    worse "$status"
  fi
}

# crashmail's words as a terminal shows them: of a line it rewrote in
# place (after a CR) what is left at its end, blank lines left out.
shown() {
  printf '%s\n' "$1" | awk -F '\r' '{ $0 = $NF; sub(/[ \t]+$/, ""); if ($0 != "") print }'
}

# The names of the files in the inbound, one a line.
inbound_files() {
  for f in "$inbound"/*; do
    if [ -e "$f" ]; then printf '%s\n' "${f##*/}"; fi
  done
}

# crashmail ends with status 0 even when a toss fails. So its failures
# are also the error lines ("!" or "%") that it logs in this run, read
# from where its log ended before the run, and the packets that it had
# to toss and left in the inbound (as they were, or renamed to .bad).
# Its words are shown only when it failed: they name what its log may
# not (a message it could not write).
crashmail_checked() {
  mode=$1
  logged=0
  if [ -f "$crashlog" ]; then logged=$(wc -c <"$crashlog"); fi
  waiting=$(inbound_files)
  out=$(crashmail SETTINGS "$prefs" "$mode" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$out"
    return "$status"
  fi
  errors=$(tail -c +"$((logged + 1))" "$crashlog" 2>/dev/null | grep '^[!%] ' |
    sed 's/^[!%] [^ ]* [^ ]* //')
  left=""
  if [ "$mode" = TOSS ] && [ -n "$waiting" ]; then
    for f in $(inbound_files); do
      if printf '%s\n' "$waiting" | grep -qxF -e "$f" -e "${f%.bad}"; then left="$left $f"; fi
    done
  fi
  if [ -z "$errors" ] && [ -z "$left" ]; then return 0; fi
  said=$(shown "$out")
  printf '%s\n' "$said"
  # The log's error lines that its words did not show already.
  printf '%s\n' "$errors" | while IFS= read -r line; do
    if [ -n "$line" ] && ! printf '%s\n' "$said" | grep -qxF -e "$line"; then
      printf '%s\n' "$line"
    fi
  done
  retossed=""
  for f in $left; do
    case $f in
      *.bad) echo "mailrun: crashmail $mode found ${f%.bad} damaged: it is $inbound/$f now" >&2 ;;
      *) echo "mailrun: crashmail $mode did not toss $inbound/$f" >&2
         retossed=yes ;;
    esac
  done
  if [ -n "$left" ]; then
    echo "mailrun: crashmail $mode failed, though it ended with status 0 (its log: $crashlog)" >&2
  else
    echo "mailrun: crashmail $mode logged errors, though it ended with status 0 (its log:" \
      "$crashlog)" >&2
  fi
  if [ -n "$retossed" ]; then
    echo "mailrun: put right what crashmail names before the next run: the next toss takes" \
      "the packets left again, and the messages of them that this toss read go to BAD as" \
      "duplicates" >&2
  fi
  worse 1
}

# The gateway starts in the folder that FIDO.NET's relative paths are
# taken from; --quiet leaves only its warnings and errors.
gateway() (
  cd /srv/bbs && exec /usr/local/bin/rovane --quiet /srv/bbs/net
)

step "crashmail TOSS" crashmail_checked TOSS
step "rovane" gateway
step "crashmail SCAN" crashmail_checked SCAN
exit "$worst"
