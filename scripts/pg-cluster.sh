# A throwaway PostgreSQL 15 cluster in a temporary folder, reached only over a Unix socket in
# that folder. Sourced by scripts/pg-test and the PostgreSQL benchmark:
#
#   source scripts/pg-cluster.sh
#   pg_cluster_start            # sets PG_CLUSTER_DIR and the PG* variables psql reads
#   trap pg_cluster_stop EXIT   # stops the server and removes the folder, also on failure
#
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

pg_cluster_start() {
  PG_CLUSTER_DIR="$(mktemp -d "${TMPDIR:-/tmp}/corvel-pg.XXXXXX")"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$PG_CLUSTER_DIR"; fi
  # Nothing here needs to survive a crash: no syncing to disk.
  pg_cluster_as_owner "$PG_BINDIR/initdb" --pgdata="$PG_CLUSTER_DIR/data" --username=postgres \
    --auth=trust --encoding=UTF8 --locale=C.UTF-8 --no-sync >"$PG_CLUSTER_DIR/initdb.log" 2>&1 || {
    cat "$PG_CLUSTER_DIR/initdb.log" >&2
    return 1
  }
  pg_cluster_as_owner "$PG_BINDIR/pg_ctl" --pgdata="$PG_CLUSTER_DIR/data" --log="$PG_CLUSTER_DIR/server.log" \
    --wait --silent \
    --options="-c listen_addresses='' -c unix_socket_directories='$PG_CLUSTER_DIR' -p 55461 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c timezone=UTC" \
    start || {
    cat "$PG_CLUSTER_DIR/server.log" >&2
    return 1
  }
  export PGHOST="$PG_CLUSTER_DIR" PGPORT=55461 PGUSER=postgres PGDATABASE=postgres
}

pg_cluster_stop() {
  [ -n "$PG_CLUSTER_DIR" ] || return 0
  if [ -f "$PG_CLUSTER_DIR/data/postmaster.pid" ]; then
    pg_cluster_as_owner "$PG_BINDIR/pg_ctl" --pgdata="$PG_CLUSTER_DIR/data" --wait --silent --mode=immediate stop || true
  fi
  rm -rf "$PG_CLUSTER_DIR"
  PG_CLUSTER_DIR=""
}

# psql on the cluster, stopping at the first error.
pg_cluster_psql() {
  psql --no-psqlrc --quiet --set ON_ERROR_STOP=1 "$@"
}
