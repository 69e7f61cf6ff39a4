# Writes the page's service worker for one build (cmake -P, after the program is linked): the list
# of the page's files and a version made of their contents, so that any change to any of them makes
# a new worker, which the browser then takes in place of the old one with the whole new set.
#   -DSITE=the page's folder -DLIST=a file with the files' names -DTEMPLATE=... -DWORKER=...
file(READ ${LIST} files)
set(sums "")
set(DUVO_SITE_FILES "")
foreach(name ${files})
  file(SHA256 ${SITE}/${name} sum)
  string(APPEND sums "${name} ${sum}\n")
  string(APPEND DUVO_SITE_FILES "\n  '${name}',")
endforeach()
file(SHA256 ${TEMPLATE} sum)
string(APPEND sums "worker ${sum}\n")
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 DUVO_SITE_VERSION)
configure_file(${TEMPLATE} ${WORKER} @ONLY)
