#!/usr/bin/env bash
# Runs a command beside a PostgreSQL server of its own, made for this run:
#
#   pg-fixture.sh run <schema.sql> <command> [arguments...]
#
# The server lives in a new temporary folder: a cluster made by initdb, a
# certificate authority made for this run and a server certificate for
# 127.0.0.1 signed by it, TLS on, password logins (scram-sha-256) over TLS
# only, and the schema applied to the database "qumo". The command sees:
#
#   LUMORA_PG_HOST, LUMORA_PG_PORT, LUMORA_PG_DATABASE   where the server is
#   LUMORA_PG_CA          the run's certificate authority
#   LUMORA_PG_FOREIGN_CA  another authority, which signed nothing here
#   LUMORA_PG_ADMIN, LUMORA_PG_ADMIN_PASSWORD            the superuser
#   LUMORA_PG_FIXTURE, LUMORA_PG_DIR   for "pg-fixture.sh stop|kill|start <dir>"
#
# The server is stopped and the folder removed when the command ends, also
# when it fails or the script is interrupted; a guard process does the same
# should the script itself be killed. The script answers the command's exit
# status.
#
# initdb refuses to run as root: run as root, the server runs as the
# "postgres" user that the Debian package makes.
set -euo pipefail

script="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

fail() {
  echo "pg-fixture: $*" >&2
  exit 1
}

bindir() {
  command -v pg_config >/dev/null || fail "pg_config not found (packages: postgresql, libpq-dev)"
  local dir
  dir="$(pg_config --bindir)"
  [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ] || fail "no initdb or pg_ctl in $dir (package: postgresql)"
  echo "$dir"
}

# Runs a command as the server's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# Stops the server of a fixture folder at once and removes the folder.
cleanup_dir() {
  local dir="$1"
  [ -d "$dir" ] || return 0
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$(bindir)/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

start_server() {
  local dir="$1"
  as_owner "$(bindir)/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start >/dev/null
}

stop_server() {
  local dir="$1"
  as_owner "$(bindir)/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
}

# As a crash would: no shutdown, the next start recovers from the log.
kill_server() {
  local dir="$1"
  as_owner "$(bindir)/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
}

make_certificates() {
  local dir="$1"
  local ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  command -v openssl >/dev/null || fail "openssl not found (package: openssl)"
  local faketime_library="" candidate
  for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    [ -f "$candidate" ] && { faketime_library="$candidate"; break; }
  done
  [ -n "$faketime_library" ] || fail "libfaketime not found (package: faketime)"
  # Valid from ten years back to ten years on: the programs under test may
  # run on a clock of their own, pinned to another day. The library itself,
  # not the faketime wrapper: the wrapper makes a semaphore named by its
  # process id, and one left by a killed run makes a later run of that id
  # fail.
  openssl() { LD_PRELOAD="$faketime_library" FAKETIME=-3650d command openssl "$@"; }
  openssl req -x509 "${ec[@]}" -days 7300 -subj "/CN=Lumora test CA" \
    -keyout "$dir/ca.key" -out "$dir/ca.crt" 2>/dev/null
  openssl req -x509 "${ec[@]}" -days 7300 -subj "/CN=Lumora foreign CA" \
    -keyout "$dir/foreign-ca.key" -out "$dir/foreign-ca.crt" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$dir/server.ext"
  openssl req -new "${ec[@]}" -subj "/CN=127.0.0.1" -keyout "$dir/server.key" -out "$dir/server.csr" 2>/dev/null
  openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.crt" -CAkey "$dir/ca.key" -CAcreateserial \
    -days 7300 -extfile "$dir/server.ext" -out "$dir/server.crt" 2>/dev/null
  unset -f openssl
  rm -f "$dir/ca.key" "$dir/foreign-ca.key" "$dir/server.csr"
  chmod 600 "$dir/server.key"
}

write_configuration() {
  local dir="$1" port="$2"
  cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$dir'
ssl = on
ssl_cert_file = '$dir/server.crt'
ssl_key_file = '$dir/server.key'
password_encryption = 'scram-sha-256'
max_connections = 40
shared_buffers = 16MB
# A throw-away cluster: nothing is worth waiting for the disk. Commits
# still reach the log before they are answered: the crash tests kill the
# server, and a commit only in the log's buffers would go with it.
fsync = off
synchronous_commit = on
full_page_writes = off
EOF
  # The socket lies in the fixture's own folder, which only the server's
  # owner can enter; every network login is a password over TLS.
  cat >"$dir/data/pg_hba.conf" <<EOF
local all all trust
hostssl all all 127.0.0.1/32 scram-sha-256
EOF
}

run() {
  [ $# -ge 2 ] || fail "usage: pg-fixture.sh run <schema.sql> <command> [arguments...]"
  local schema="$1"
  shift
  [ -f "$schema" ] || fail "no schema file $schema"
  local bin
  bin="$(bindir)"
  local base="${TMPDIR:-/tmp}"
  [ "$(id -u)" -eq 0 ] && base=/tmp
  # Global: the exit trap runs after this function's variables are gone.
  fixture_dir="$(mktemp -d "$base/lumora-pg.XXXXXX")"
  local dir="$fixture_dir"
  trap 'cleanup_dir "$fixture_dir"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  # Should this script be killed, the guard takes the server down.
  setsid "$script" guard "$$" "$dir" </dev/null >/dev/null 2>&1 &

  make_certificates "$dir"
  local password
  password="$(openssl rand -hex 16)"
  printf '%s\n' "$password" >"$dir/admin.pw"
  if [ "$(id -u)" -eq 0 ]; then chown -R postgres: "$dir"; fi
  chmod 700 "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -U postgres --pwfile="$dir/admin.pw" -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 --no-sync >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; fail "initdb failed"; }
  rm -f "$dir/admin.pw"

  # A free port: another run on this machine may hold the one tried first.
  local port started=0
  cp "$dir/data/postgresql.conf" "$dir/postgresql.conf.base"
  for _ in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 40000))
    cp "$dir/postgresql.conf.base" "$dir/data/postgresql.conf"
    write_configuration "$dir" "$port"
    if start_server "$dir" 2>/dev/null; then
      started=1
      break
    fi
  done
  [ "$started" -eq 1 ] || { cat "$dir/server.log" >&2 || true; fail "the server did not start"; }

  as_owner "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U postgres -d postgres \
    -c "CREATE DATABASE qumo" >/dev/null
  as_owner "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U postgres -d qumo \
    -f - <"$schema" >/dev/null

  local status=0
  LUMORA_PG_HOST=127.0.0.1 LUMORA_PG_PORT="$port" LUMORA_PG_DATABASE=qumo \
    LUMORA_PG_CA="$dir/ca.crt" LUMORA_PG_FOREIGN_CA="$dir/foreign-ca.crt" \
    LUMORA_PG_ADMIN=postgres LUMORA_PG_ADMIN_PASSWORD="$password" \
    LUMORA_PG_FIXTURE="$script" LUMORA_PG_DIR="$dir" \
    "$@" || status=$?
  exit "$status"
}

guard() {
  local parent="$1" dir="$2"
  while kill -0 "$parent" 2>/dev/null && [ -d "$dir" ]; do sleep 1; done
  cleanup_dir "$dir"
}

case "${1:-}" in
  run) shift; run "$@" ;;
  stop) stop_server "$2" ;;
  kill) kill_server "$2" ;;
  start) start_server "$2" ;;
  guard) guard "$2" "$3" ;;
  *) fail "usage: pg-fixture.sh run <schema.sql> <command> [arguments...] | stop|kill|start <dir>" ;;
esac
