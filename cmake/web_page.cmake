# cmake -DSHELL=page.html -DSCRIPT=module.js -DMODULE=module.wasm -DPAGE=index.html -P
# web_page.cmake: the page with the module's script in place of its {{{ SCRIPT }}} line, and
# before it the module gzipped, as hex, which the page's script inflates.
file(READ ${SHELL} shell)
file(READ ${SCRIPT} script)
string(REPLACE "</script" "<\\/script" script "${script}")
# The page's folder, made here too: a fresh build has none before this writes into it.
get_filename_component(folder ${PAGE} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(ARCHIVE_CREATE OUTPUT ${PAGE}.module.gz PATHS ${MODULE} FORMAT raw COMPRESSION GZip
     COMPRESSION_LEVEL 9)
file(READ ${PAGE}.module.gz module HEX)
file(REMOVE ${PAGE}.module.gz)
set(module "<script type=\"text/plain\" id=\"nocturne-module\">${module}</script>")
string(REPLACE "{{{ SCRIPT }}}" "${module}\n<script>\n${script}</script>" page "${shell}")
file(WRITE ${PAGE} "${page}")
