#!/usr/bin/env bash
# Makes, on its first run, the self-signed certificate with which tessel-server serves the web
# game over HTTPS to the phones of this network, and prints its SHA-256 fingerprint, which a
# player compares with the one the phone's browser shows before trusting it.
#   scripts/web-certificate.sh FOLDER
# FOLDER keeps certificate.pem and key.pem; the key is readable by its owner only and is never
# printed. Later runs keep both and print the same fingerprint.
set -euo pipefail

folder="$1"
certificate="$folder/certificate.pem"
key="$folder/key.pem"

if [[ ! -s "$certificate" || ! -s "$key" ]]; then
    mkdir -p "$folder"
    chmod 700 "$folder"
    # The names a phone may reach this machine by: its host name, localhost and every address
    # it has now.
    names="DNS:localhost,DNS:$(hostname),IP:127.0.0.1,IP:::1"
    for address in $(hostname -I 2>/dev/null || true); do
        names+=",IP:$address"
    done
    (
        umask 077
        rm -f "$key.new"
        openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -sha256 \
            -days 825 -subj "/CN=Tessel on $(hostname)" -addext "subjectAltName=$names" \
            -keyout "$key.new" -out "$certificate.new" >/dev/null 2>&1
    ) || {
        rm -f "$key.new" "$certificate.new"
        echo "web-certificate: openssl could not make a certificate in $folder" >&2
        exit 1
    }
    chmod 600 "$key.new"
    mv "$key.new" "$key"
    mv "$certificate.new" "$certificate"
fi
openssl x509 -in "$certificate" -noout -fingerprint -sha256 | sed 's/^[^=]*=//'
