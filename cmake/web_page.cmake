# cmake -DSHELL=page.html -DSCRIPT=module.js -DPAGE=index.html -P web_page.cmake: the page with
# the module's script in place of its {{{ SCRIPT }}} line.
file(READ ${SHELL} shell)
file(READ ${SCRIPT} script)
string(REPLACE "</script" "<\\/script" script "${script}")
string(REPLACE "{{{ SCRIPT }}}" "<script>\n${script}</script>" page "${shell}")
file(WRITE ${PAGE} "${page}")
