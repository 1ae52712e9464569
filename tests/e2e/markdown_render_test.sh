#!/bin/sh
# markdown_render_test.sh PROGRAM: a character whose texts hold Markdown of every kind, exported
# as Markdown and rendered by GitHub's renderer, cmark-gfm, with its extensions (tables, bare
# links, strikeout, the tag filter): the HTML holds the texts as typed and no markup of theirs.
# Exits 77 (skipped) without cmark-gfm (Debian's cmark-gfm).
set -eu
program=$1
command -v cmark-gfm >/dev/null 2>&1 || { echo "cmark-gfm is not installed: skipped"; exit 77; }
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
html=$("$program" --random --seed 1 --name 'Mira {onclick=alert(1)}' \
  --player 'www.x.example <b>d</b>' --chronicle '*a* _b_ `c` [e](f)' \
  --haven '~~g~~ &amp; !h http://y.x' --concept '| x | y |' --format markdown |
  cmark-gfm -e table -e autolink -e strikethrough -e tagfilter)
cell() { printf '%s\n' "$html" | grep -qxF "<td>$1</td>" || fail "no cell <td>$1</td>"; }
printf '%s\n' "$html" | grep -qxF '<h1>Mira {onclick=alert(1)}</h1>' || fail "the heading"
cell 'www.x.example &lt;b&gt;d&lt;/b&gt;'
cell '*a* _b_ `c` [e](f)'
cell '~~g~~ &amp;amp; !h http://y.x'
cell '| x | y |'
for markup in '<a ' '<em>' '<strong>' '<code>' '<b>' '<del>' '<h1 '; do
  case $html in
    *"$markup"*) fail "the HTML holds $markup" ;;
  esac
done
echo "markdown: every text rendered as typed"
