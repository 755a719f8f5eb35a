# Sourced by the package scripts (package.sh, package-windows.sh): the connection settings that
# are compiled into the program, from the options and the environment as package.sh describes,
# with the same checks. Sets host, port, user, catalog_pw, company_pw and build (default: the
# value of package_build_dir); settings_cmake writes them as CMake cache settings.
host=${ZELTO_CATALOG_HOST:-127.0.0.1}
port=${ZELTO_CATALOG_PORT:-5432}
user=${ZELTO_DB_USER:-zelto}
catalog_pw=${ZELTO_CATALOG_PASSWORD:-}
company_pw=${ZELTO_COMPANY_PASSWORD:-}
build=$package_build_dir
allow_empty=0
while [ $# -gt 0 ]; do
  if [ "$1" = --allow-empty-passwords ]; then allow_empty=1; shift; continue; fi
  [ $# -ge 2 ] || { echo "option $1 needs a value" >&2; exit 2; }
  case "$1" in
    --catalog-host) host=$2 ;;
    --catalog-port) port=$2 ;;
    --db-user) user=$2 ;;
    --catalog-password) catalog_pw=$2 ;;
    --company-password) company_pw=$2 ;;
    --build-dir) build=$2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
case "$port" in
  ''|*[!0-9]*) echo "the catalog port must be a number: $port" >&2; exit 2 ;;
esac
if [ $allow_empty -eq 0 ]; then
  for setting in "ZELTO_CATALOG_PASSWORD:$catalog_pw" "ZELTO_COMPANY_PASSWORD:$company_pw"; do
    if [ -z "${setting#*:}" ]; then
      echo "${setting%%:*} is empty: the package could sign no one in." >&2
      echo "Set it in the environment, or give --allow-empty-passwords if that is what you want." >&2
      exit 2
    fi
  done
fi

# The settings go through an initial-cache file rather than -D options, so that the passwords
# do not show in the process list while CMake runs. FORCE replaces what an earlier run left in
# the cache; every setting is written, so nothing of an earlier run lingers. CMake's bracket
# strings take any text unchanged as long as it holds no "]==]".
cmake_quote() {
  case "$1" in *']==]'*) echo "a setting may not contain ]==]" >&2; exit 2 ;; esac
  printf '[==[%s]==]' "$1"
}

# settings_cmake: the five settings as set(... CACHE ... FORCE) lines.
settings_cmake() {
  echo "set(ZELTO_CATALOG_HOST $(cmake_quote "$host") CACHE STRING \"\" FORCE)"
  echo "set(ZELTO_CATALOG_PORT $(cmake_quote "$port") CACHE STRING \"\" FORCE)"
  echo "set(ZELTO_DB_USER $(cmake_quote "$user") CACHE STRING \"\" FORCE)"
  echo "set(ZELTO_CATALOG_PASSWORD $(cmake_quote "$catalog_pw") CACHE STRING \"\" FORCE)"
  echo "set(ZELTO_COMPANY_PASSWORD $(cmake_quote "$company_pw") CACHE STRING \"\" FORCE)"
}
