#!/usr/bin/env bash
# Makes sure a CUPS scheduler runs and that the PDF queue QuorvantisPDF exists
# and accepts jobs, so the printing tests print for real. The queue is never
# made the system's default printer: the tests choose it for their own
# processes (PRINTER=QuorvantisPDF). Its printouts go to a folder of its own,
# /var/spool/cups-pdf/QuorvantisPDF/USER, never to a home folder; the tests
# remove what they print. Idempotent; prints "created QuorvantisPDF" when it
# made the queue.
#
#   cups-setup.sh            set the queue up
#   cups-setup.sh --remove   remove the queue, its settings and its folder
set -euo pipefail
queue=QuorvantisPDF
# cups-pdf:/NAME reads the settings of /etc/cups/cups-pdf-NAME.conf.
conf=/etc/cups/cups-pdf-$queue.conf
out=/var/spool/cups-pdf/$queue
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

if [ "${1:-}" = "--remove" ]; then
    "${sudo[@]}" lpadmin -x "$queue" 2>/dev/null || true
    "${sudo[@]}" rm -rf "$conf" "$out"
    exit 0
fi

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    "${sudo[@]}" cupsd
    for _ in $(seq 50); do
        lpstat -r 2>/dev/null | grep -q "is running" && break
        sleep 0.1
    done
fi
# Every user printing on the queue gets a folder of their own below $out,
# made by cups-pdf; the folder above it is open to all, as /tmp is.
"${sudo[@]}" install -d -m 1777 "$out"
printf '%s\n' "# The Quorvantis test queue: printouts go to $out/USER." "Out $out/\${USER}" \
    "Grp lpadmin" "DecodeHexStrings 1" | "${sudo[@]}" tee "$conf" >/dev/null
if ! lpstat -p "$queue" >/dev/null 2>&1; then
    "${sudo[@]}" lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -m lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd 2>/dev/null
    echo "created $queue"
fi
# A queue made before it had a folder of its own is moved to it.
"${sudo[@]}" lpadmin -p "$queue" -v "cups-pdf:/$queue"
# Render PDF jobs to PostScript with pdftocairo: its fonts keep their text, so
# the PDF that comes out can be read back with pdftotext.
"${sudo[@]}" lpadmin -p "$queue" -o pdftops-renderer-default=pdftocairo
"${sudo[@]}" cupsenable "$queue" 2>/dev/null || true
"${sudo[@]}" cupsaccept "$queue" 2>/dev/null || true
lpstat -p "$queue"
