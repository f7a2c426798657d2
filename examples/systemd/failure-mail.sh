#!/bin/sh
# Mails the sysop that a systemd unit failed, with the unit's log of the
# failed run: rovane-failure@.service runs it for the unit whose
# OnFailure= names it.
#   failure-mail.sh <unit>
# MAILTO (Environment= in rovane-failure@.service) is the address, root
# when it is unset. The mail goes through sendmail, which the machine's
# mail system provides (on Debian an MTA such as exim4).
unit=${1:?usage: failure-mail.sh <unit>}
to=${MAILTO:-root}
host=$(uname -n)

# The failed run's lines alone: its own output and what systemd said of
# it, both under the run's invocation id. Without one, the unit's last
# lines.
id=$(systemctl show --property=InvocationID --value "$unit" 2>/dev/null)
log=""
if [ -n "$id" ]; then
  log=$(journalctl --no-pager --quiet --output=short-iso \
    "_SYSTEMD_INVOCATION_ID=$id" + "INVOCATION_ID=$id" 2>&1)
fi
if [ -z "$log" ]; then
  log=$(journalctl --no-pager --quiet --output=short-iso --lines=100 --unit="$unit" 2>&1)
fi
result=$(systemctl show --property=Result --value "$unit" 2>/dev/null)

sendmail=$(command -v sendmail || echo /usr/sbin/sendmail)
{
  printf 'To: %s\n' "$to"
  printf 'Subject: %s failed on %s\n' "$unit" "$host"
  printf 'Auto-Submitted: auto-generated\n'
  printf 'MIME-Version: 1.0\n'
  printf 'Content-Type: text/plain; charset=UTF-8\n'
  printf '\n'
  printf '%s failed on %s (result: %s). Its log of that run:\n\n' "$unit" "$host" "${result:-unknown}"
  printf '%s\n' "$log"
  printf '\nThe runs before it: journalctl -u %s\n' "$unit"
} | "$sendmail" -oi -t
status=$?
if [ "$status" -ne 0 ]; then
  echo "failure-mail: $sendmail could not send the mail about $unit to $to (status $status)" >&2
  exit 1
fi
