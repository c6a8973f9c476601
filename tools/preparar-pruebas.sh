#!/usr/bin/env bash
# Services the tests need on this machine: a running CUPS with a CUPS-PDF
# queue "PDF" as the default printer (its PDFs land in ~/PDF). Safe to run
# again; a machine without CUPS only loses the test that prints through it.
set -uo pipefail
# Spanish and C.UTF-8 locales exist on Debian; nothing to generate.

if ! command -v cupsd >/dev/null 2>&1 || ! command -v lpadmin >/dev/null 2>&1; then
  echo "preparar-pruebas: CUPS no está instalado; se omite la impresora de prueba"
  exit 0
fi

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  mkdir -p /run/cups
  cupsd 2>/dev/null || true
  for _ in $(seq 1 50); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.2
  done
fi
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  echo "preparar-pruebas: cupsd no arrancó; se omite la impresora de prueba"
  exit 0
fi

ppd=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
if ! lpstat -p PDF >/dev/null 2>&1; then
  lpadmin -p PDF -v cups-pdf:/ -E -m "$ppd" 2>/dev/null ||
    lpadmin -p PDF -v cups-pdf:/ -E -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ||
    echo "preparar-pruebas: no se pudo crear la cola PDF"
fi
lpadmin -d PDF 2>/dev/null || true
cupsenable PDF 2>/dev/null || true
cupsaccept PDF 2>/dev/null || true
lpstat -d 2>/dev/null || true
exit 0
