#!/bin/sh
# Seeds from examples/ for the targets that read a whole site or the files
# a run leaves: the example site packed as fuzz/site.h reads it, once as
# it is and once after a run of the gateway over a copy (with FTS: Y, so
# that ROVANE.MID is written too), and that run's ROVANE.DAT, ROVANE.MID
# and packet, each with the bytes its target takes first.
#   fuzz/seeds.sh <rovane binary> <corpus folder>
set -u
rovane=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
corpus=$2
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

# The files below a folder as sections "=== <path>" of site.h.
pack() {
  (cd "$1" && find data fido -type f | LC_ALL=C sort | {
    first=1
    while read -r f; do
      [ $first = 1 ] || printf '\n'
      first=0
      printf '=== %s\n' "$f"
      cat "$f"
    done
  })
}

seed() {  # seed <target> <name>: standard input becomes the seed
  mkdir -p "$corpus/$1"
  cat >"$corpus/$1/$2"
}

cp -r "$src/examples/data" "$src/examples/fido" "$work/"
pack "$work" | seed run_fuzz example-site
pack "$work" | seed check_fuzz example-site
printf 'FTS: Y\n' >>"$work/data/FIDO.NET"
(cd "$work" && "$rovane" data >/dev/null 2>&1)
pack "$work" | seed run_fuzz site-after-a-run
pack "$work" | seed check_fuzz site-after-a-run
{ printf '\001\n'; pack "$work"; } | seed run_fuzz site-after-a-run-fw

d=$work/data
{ printf '\000\000\000\000'; cat "$d/ROVANE.DAT"; } | seed stats_file_fuzz rovane-dat
{ printf '\000\000\000\000\000\002'; cat "$d/ROVANE.MID"; } | seed msgid_serials_fuzz rovane-mid
for p in "$d"/P*.NET; do
  [ -f "$p" ] || continue
  { printf '\000'; cat "$p"; } | seed packet_recovery_fuzz whole-packet
  { printf '\003'; head -c "$(($(wc -c <"$p") - 7))" "$p"; } | seed packet_recovery_fuzz cut-packet
  { printf '\001'; cat "$p"; } | seed dump_fuzz packet
  break
done
{ printf '\000'; cat "$work/fido/chat/2.msg"; } | seed dump_fuzz stored-message
{ printf '\200'; cat "$work/fido/chat/2.msg"; } | seed dump_fuzz stored-message-utf8
{ printf '\002'; cat "$src/examples/data/s7.NET"; } | seed dump_fuzz queue
{ printf '\003'; cat "$d/BBSDATA.NET"; } | seed dump_fuzz node-list
{ printf '\004'; cat "$d/ROVANE.DAT"; } | seed dump_fuzz statistics
{ printf '\007'; cat "$d/ROVANE.MID"; } | seed dump_fuzz msgid-serials
{ printf '\010'; cat "$d/FIDO.NET"; } | seed dump_fuzz configuration
exit 0
