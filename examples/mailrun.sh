#!/bin/sh
# The mail run, from cron or a systemd timer: crashmail tosses what came
# in, the gateway moves mail both ways, crashmail scans what the gateway
# wrote. Every step runs whatever an earlier one ended with (the scan sends
# what the gateway wrote before an error), and the script ends with the
# worst status of its steps, naming each step that failed. A clean run
# prints nothing, so cron mails only when something went wrong.
worst=0

# Runs a step; a failure is named, and its status kept when it is the
# worst so far.
step() {
  name=$1
  shift
  "$@"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "mailrun: $name ended with status $status" >&2
    if [ "$status" -gt "$worst" ]; then worst=$status; fi
  fi
}

# crashmail says on every run what its log says: its words are shown only
# when it fails.
crashmail_quietly() {
  out=$(crashmail SETTINGS /srv/fido/crashmail.prefs "$1" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then printf '%s\n' "$out"; fi
  return "$status"
}

# The gateway starts in the folder that FIDO.NET's relative paths are
# taken from; --quiet leaves only its warnings and errors.
gateway() (
  cd /srv/bbs && exec /usr/local/bin/rovane --quiet /srv/bbs/net
)

step "crashmail TOSS" crashmail_quietly TOSS
step "rovane" gateway
step "crashmail SCAN" crashmail_quietly SCAN
exit "$worst"
