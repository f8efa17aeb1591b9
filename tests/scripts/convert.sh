#!/usr/bin/env bash
# dedid-convert reads a file as the editor would and writes text, RTF or a dump, and dedid-pdf a
# PDF; a file they cannot read or write gives a message on standard error and exit status 1.
# Arguments: BUILD_DIR SOURCE_DIR.
set -uo pipefail
convert="$1/bin/dedid-convert"
pdf="$1/bin/dedid-pdf"
fixture="$2/tests/fixtures/rtf/ja-trail-bytes.rtf"
status=0
fail() {
    echo "convert: $*" >&2
    status=1
}

[ "$("$convert" --to text "$fixture")" = "ソボマ表" ] || fail "text of $fixture"
rtf=$("$convert" --to rtf "$fixture")
case "$rtf" in "{\\rtf1"*) ;; *) fail "--to rtf does not write RTF" ;; esac
# What the writer wrote reads back to the same text. Like the editor, the tool reads only
# regular files: a pipe is refused.
written=$(mktemp)
pdfs=$(mktemp -d)
trap 'rm -rf "$written" "$pdfs"' EXIT
printf '%s' "$rtf" >"$written"
[ "$("$convert" --to text "$written")" = "ソボマ表" ] || fail "RTF round trip"
printf '%s' "$rtf" | "$convert" --to text /dev/stdin >/dev/null 2>&1 && fail "a pipe was read"
"$convert" --to dump "$fixture" | grep -q 'face="ＭＳ 明朝"' || fail "dump shows no face"

# A full disk fails the conversion, a large text (written straight through) as a small one.
{ printf '{\\rtf1 '; head -c 3000000 /dev/zero | tr '\0' a; printf '}'; } >"$pdfs/large.rtf"
for input in "$fixture" "$pdfs/large.rtf"; do
    "$convert" --to text "$input" >/dev/full 2>/dev/null && fail "text of $input to a full disk"
done

# The file is mapped, not copied: a file cut short under the conversion raises SIGBUS, which
# ends it as an unreadable file does. The signal comes once the text has begun, so the file is
# mapped; the converter waits on the full pipe until then.
mkfifo "$pdfs/pipe"
"$convert" --to text "$pdfs/large.rtf" >"$pdfs/pipe" 2>"$pdfs/err" &
pid=$!
exec 4<"$pdfs/pipe"
head -c 1 <&4 >/dev/null
kill -BUS $pid
wait $pid
code=$?
exec 4<&-
[ $code -eq 1 ] || fail "a file cut short under the conversion gave exit status $code"
grep -q "large.rtf: changed while it was read" "$pdfs/err" || fail "cut short: $(cat "$pdfs/err")"

err=$("$convert" --to text /nonexistent/file 2>&1 >/dev/null)
code=$?
[ $code -eq 1 ] || fail "unreadable file gave exit status $code"
case "$err" in *"/nonexistent/file"*) ;; *) fail "unreadable file message does not name it: $err" ;; esac
"$convert" --to html "$fixture" >/dev/null 2>&1 && fail "unknown target accepted"
# The converter needs no toolkit: the PDF is another tool's, which the converter names.
ldd "$convert" | grep -q libQt && fail "dedid-convert loads Qt"
err=$("$convert" --to pdf "$fixture" "$pdfs/out.pdf" 2>&1 >/dev/null) && fail "--to pdf accepted"
case "$err" in *dedid-pdf*) ;; *) fail "--to pdf does not name dedid-pdf: $err" ;; esac
[ -e "$pdfs/out.pdf" ] && fail "--to pdf wrote a file"
"$pdf" "$fixture" >/dev/null 2>&1 && fail "a PDF without a file to write accepted"

# The PDF's text is text, Japanese included, that a reader finds and copies; rich text and plain
# text alike, on A4.
printf '日本語の行を印刷する。\nsecond line\n' >"$pdfs/plain.txt"
for input in "$fixture" "$pdfs/plain.txt"; do
    name=$(basename "$input")
    "$pdf" "$input" "$pdfs/$name.pdf" 2>/dev/null || fail "no PDF of $name"
    want=$("$convert" --to text "$input")
    got=$(pdftotext -layout "$pdfs/$name.pdf" - | tr -d '\f' | sed -e 's/[[:space:]]*$//' -e '/^$/d')
    [ "$got" = "$want" ] || fail "PDF text of $name: '$got', not '$want'"
    pdfinfo "$pdfs/$name.pdf" | grep -q '(A4)' || fail "PDF of $name is not on A4"
done
err=$("$pdf" "$fixture" /nonexistent/out.pdf 2>&1 >/dev/null)
code=$?
[ $code -eq 1 ] || fail "unwritable PDF gave exit status $code"
case "$err" in *"/nonexistent/out.pdf"*) ;; *) fail "unwritable PDF message does not name it: $err" ;; esac
err=$("$pdf" /nonexistent/file "$pdfs/out.pdf" 2>&1 >/dev/null)
code=$?
[ $code -eq 1 ] || fail "unreadable file for a PDF gave exit status $code"
case "$err" in *"/nonexistent/file"*) ;; *) fail "unreadable file for a PDF: $err" ;; esac
exit $status
