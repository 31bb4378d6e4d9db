#!/usr/bin/env bash
# Makes sure a CUPS scheduler runs and that the PDF queue QuorvantisPDF exists
# and accepts jobs, so the printing tests print for real. The queue is never
# made the system's default printer: the tests choose it for their own
# processes (PRINTER=QuorvantisPDF). Idempotent.
set -euo pipefail
queue=QuorvantisPDF
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    "${sudo[@]}" cupsd
    for _ in $(seq 50); do
        lpstat -r 2>/dev/null | grep -q "is running" && break
        sleep 0.1
    done
fi
if ! lpstat -p "$queue" >/dev/null 2>&1; then
    "${sudo[@]}" lpadmin -p "$queue" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd 2>/dev/null
fi
# Render PDF jobs to PostScript with pdftocairo: its fonts keep their text, so
# the PDF that comes out can be read back with pdftotext.
"${sudo[@]}" lpadmin -p "$queue" -o pdftops-renderer-default=pdftocairo
"${sudo[@]}" cupsenable "$queue" 2>/dev/null || true
"${sudo[@]}" cupsaccept "$queue" 2>/dev/null || true
lpstat -p "$queue"
