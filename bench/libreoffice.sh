# Sourced by the benchmarks that take LibreOffice as the judge: LibreOffice is theirs alone, so
# they install it themselves from Debian's packages, never the test command.
if ! command -v soffice >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libreoffice-writer-nogui >/dev/null
fi
