# A throwaway PostgreSQL 15 cluster in a temporary folder. Sourced by scripts/pg-test, the
# PostgreSQL benchmark and the tests that run programs against a database:
#
#   source scripts/pg-cluster.sh
#   pg_cluster_start            # sets PG_CLUSTER_DIR and the PG* variables psql reads
#   trap pg_cluster_stop EXIT   # stops the server and removes the folder, also on failure
#
# By default it is reached only over a Unix socket in that folder, where "postgres" and every
# role sign in without a password. Set before the start:
#   PG_CLUSTER_TCP_PORT=<port>  also listen on 127.0.0.1 at that port, where every role signs in
#                               with its password (SCRAM)
#   PG_CLUSTER_TLS=1            with it, TLS with a certificate for "localhost" from a CA of the
#                               cluster's own, whose certificate is $PG_CLUSTER_DIR/ca.crt
# The server refuses to run as root, so under root it runs as the "postgres" user, which owns
# the folder; any other user runs it as themselves.

PG_BINDIR="${PG_BINDIR:-/usr/lib/postgresql/15/bin}"
PG_CLUSTER_DIR=""

pg_cluster_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# A CA and a server certificate for "localhost" signed by it, in the cluster's folder.
pg_cluster_make_certificates() {
  local dir="$1"
  (
    cd "$dir" || exit 1
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=corvel test CA" \
      -keyout ca.key -out ca.crt 2>/dev/null &&
      openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout server.key -out server.csr 2>/dev/null &&
      printf 'subjectAltName=DNS:localhost\n' >server.ext &&
      openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext \
        -out server.crt 2>/dev/null &&
      chmod 600 server.key ca.key
  )
}

pg_cluster_start() {
  PG_CLUSTER_DIR="$(mktemp -d "${TMPDIR:-/tmp}/corvel-pg.XXXXXX")"
  local port="${PG_CLUSTER_TCP_PORT:-55461}" listen="" tls=""
  if [ -n "${PG_CLUSTER_TCP_PORT:-}" ]; then
    listen="127.0.0.1"
    if [ "${PG_CLUSTER_TLS:-0}" = 1 ]; then
      pg_cluster_make_certificates "$PG_CLUSTER_DIR" || {
        echo "pg-cluster: cannot make the test certificates" >&2
        return 1
      }
      tls="ssl = on
ssl_cert_file = '$PG_CLUSTER_DIR/server.crt'
ssl_key_file = '$PG_CLUSTER_DIR/server.key'"
    fi
  fi
  if [ "$(id -u)" -eq 0 ]; then chown -R postgres: "$PG_CLUSTER_DIR"; fi
  pg_cluster_as_owner "$PG_BINDIR/initdb" --pgdata="$PG_CLUSTER_DIR/data" --username=postgres \
    --auth-local=trust --auth-host=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8 --no-sync \
    >"$PG_CLUSTER_DIR/initdb.log" 2>&1 || {
    cat "$PG_CLUSTER_DIR/initdb.log" >&2
    return 1
  }
  # In the configuration, so that a stop and a start keep them. Nothing here needs to survive a
  # crash: no syncing to disk.
  pg_cluster_as_owner tee -a "$PG_CLUSTER_DIR/data/postgresql.conf" >/dev/null <<CONF
listen_addresses = '$listen'
unix_socket_directories = '$PG_CLUSTER_DIR'
port = $port
fsync = off
synchronous_commit = off
full_page_writes = off
timezone = 'UTC'
$tls
CONF
  pg_cluster_start_server || {
    cat "$PG_CLUSTER_DIR/server.log" >&2
    return 1
  }
  export PGHOST="$PG_CLUSTER_DIR" PGPORT="$port" PGUSER=postgres PGDATABASE=postgres
}

# Stops the server (fast: no checkpoint) and starts it again with the same settings.
pg_cluster_stop_server() {
  pg_cluster_as_owner "$PG_BINDIR/pg_ctl" --pgdata="$PG_CLUSTER_DIR/data" --wait --silent --mode=immediate stop
}

pg_cluster_start_server() {
  pg_cluster_as_owner "$PG_BINDIR/pg_ctl" --pgdata="$PG_CLUSTER_DIR/data" --log="$PG_CLUSTER_DIR/server.log" \
    --wait --silent start
}

pg_cluster_stop() {
  [ -n "$PG_CLUSTER_DIR" ] || return 0
  if [ -f "$PG_CLUSTER_DIR/data/postmaster.pid" ]; then
    pg_cluster_stop_server || true
  fi
  rm -rf "$PG_CLUSTER_DIR"
  PG_CLUSTER_DIR=""
}

# psql on the cluster, stopping at the first error.
pg_cluster_psql() {
  psql --no-psqlrc --quiet --set ON_ERROR_STOP=1 "$@"
}
