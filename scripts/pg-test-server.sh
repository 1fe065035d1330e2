#!/usr/bin/env bash
# A throwaway PostgreSQL 15 server for the tests of the workshop's shared
# journal, from the distribution's own package.
#
#   pg-test-server.sh start DIR         a fresh server in DIR (a server
#                                       left in DIR is stopped and removed)
#   pg-test-server.sh stop DIR          stops it and removes DIR
#   pg-test-server.sh stop-only DIR     stops it, keeping its data and port
#   pg-test-server.sh start-again DIR   starts what stop-only stopped
#
# The server listens on 127.0.0.1 only, on a free port, with no Unix
# socket; only password logins over TCP are let in (scram-sha-256), so a
# wrong password is refused as on a workshop's server. DIR/conninfo is a
# libpq URI for the superuser k57admin (random password) to the database
# postgres. Run as root (CI), the server runs as the package's postgres
# user, which may not reach DIR: then its data lives in a temporary folder
# that DIR/server links to. K57_PG_BIN names another folder of PostgreSQL's
# programs. On failure it says why in one line and exits non-zero.
set -euo pipefail

bin=${K57_PG_BIN:-/usr/lib/postgresql/15/bin}
admin=k57admin
# Generous: a start waits on a busy machine's disk.
wait_seconds=120

die() { echo "pg-test-server: $*" >&2; exit 1; }

[ $# -eq 2 ] || die "usage: $0 start|stop|stop-only|start-again DIR"
action=$1
dir=$2
[ -n "$dir" ] || die "no folder given"

if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 \
        || die "running as root and there is no postgres user to run the server as (install postgresql-15)"
    # From / : the server's user may not reach the caller's folder.
    as_server() { (cd / && runuser -u postgres -- "$@"); }
    owner=postgres
else
    as_server() { "$@"; }
    owner=$(id -un)
fi

# What belongs to a test server: the start refuses to remove anything else.
ours() { [ -e "$1/server" ] || [ -L "$1/server" ] || [ -f "$1/conninfo" ]; }

# The first line of the log that says what went wrong, else its last line.
log_reason() {
    local line
    line=$(grep -m1 -E "FATAL|PANIC|ERROR" "$1" 2>/dev/null || tail -n1 "$1" 2>/dev/null || true)
    echo "${line:-no log}" | sed -E 's/^[0-9-]+ [0-9:.]+ [A-Z]+ \[[0-9]+\] //'
}

# DIR/server as the server's user reaches it (the link resolved).
server_dir() { readlink -f "$dir/server"; }

running() { [ -d "$1" ] && as_server "$bin/pg_ctl" status -D "$1" >/dev/null 2>&1; }

stop_server() {
    local data=$1
    running "$data" || return 0
    as_server "$bin/pg_ctl" stop -D "$data" -m fast -w -t "$wait_seconds" -s >/dev/null 2>&1 \
        || as_server "$bin/pg_ctl" stop -D "$data" -m immediate -w -t "$wait_seconds" -s >/dev/null 2>&1 \
        || die "the server in $data does not stop"
}

remove_all() {
    local target
    if ! [ -e "$dir" ]; then return 0; fi
    if [ -n "$(ls -A "$dir")" ] && ! ours "$dir"; then
        die "$dir is not a test server's folder: left alone"
    fi
    stop_server "$(server_dir)/data"
    if [ -L "$dir/server" ]; then
        target=$(readlink "$dir/server")
        rm -rf "$target"
    fi
    rm -rf "$dir"
}

port_taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Starts the server in DIR/server/data on the port in DIR/port and waits
# until it takes a login; returns 2 when the port turned out to be taken.
launch() {
    local server port uri deadline
    server=$(server_dir)
    port=$(cat "$dir/port")
    uri=$(cat "$dir/conninfo")
    : >"$server/log"
    [ "$(id -u)" -ne 0 ] || chown "$owner" "$server/log"
    if ! as_server "$bin/pg_ctl" start -D "$server/data" -l "$server/log" -w -t "$wait_seconds" -s \
            >/dev/null 2>&1; then
        if grep -q "Address already in use" "$server/log"; then return 2; fi
        die "the server did not start: $(log_reason "$server/log")"
    fi
    # Ready for pg_ctl is not yet taking logins over TCP everywhere: poll.
    deadline=$((SECONDS + wait_seconds))
    until PGCONNECT_TIMEOUT=10 "$bin/psql" "$uri" -Atqc "select 1" >/dev/null 2>"$dir/psql.err"; do
        [ $SECONDS -lt $deadline ] \
            || die "the server started but takes no login: $(head -n1 "$dir/psql.err")"
        sleep 0.1
    done
    rm -f "$dir/psql.err"
}

write_settings() {
    local conf
    conf=$(server_dir)/data/k57-test.conf
    cat >"$conf" <<EOF
listen_addresses = '127.0.0.1'
port = $1
unix_socket_directories = ''
# Throwaway data: no waiting for the disk.
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 16MB
EOF
    [ "$(id -u)" -ne 0 ] || chown "$owner" "$conf"
    echo "$1" >"$dir/port"
    (umask 077 && echo "postgresql://$admin:$password@127.0.0.1:$1/postgres" >"$dir/conninfo")
}

start() {
    local server port attempt status
    [ -x "$bin/initdb" ] || die "no PostgreSQL 15 in $bin (install postgresql-15)"
    remove_all
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
    server=$dir/server
    mkdir "$server"
    [ "$(id -u)" -ne 0 ] || chown "$owner" "$server"
    if ! as_server test -w "$server"; then
        # The server's user cannot reach DIR (a root-only home folder).
        rmdir "$server"
        server=$(mktemp -d "${TMPDIR:-/tmp}/k57-pg-test.XXXXXX")
        chown "$owner" "$server"
        as_server test -w "$server" || die "the $owner user can write neither $dir nor $server"
        ln -s "$server" "$dir/server"
    fi
    (umask 077 && echo "$password" >"$server/pwfile")
    [ "$(id -u)" -ne 0 ] || chown "$owner" "$server/pwfile"
    if ! as_server "$bin/initdb" -D "$server/data" -U "$admin" --pwfile="$server/pwfile" \
            --auth=scram-sha-256 -E UTF8 --locale=C --no-sync --no-instructions \
            >"$dir/initdb.log" 2>&1; then
        die "initdb failed: $(grep -m1 -i -E "error|fatal|could not" "$dir/initdb.log" || tail -n1 "$dir/initdb.log")"
    fi
    rm -f "$server/pwfile" "$dir/initdb.log"
    echo "host all all 127.0.0.1/32 scram-sha-256" >"$server/data/pg_hba.conf"
    echo "include = 'k57-test.conf'" >>"$server/data/postgresql.conf"

    for attempt in $(seq 1 20); do
        port=$((20000 + RANDOM % 30000))
        port_taken "$port" && continue
        write_settings "$port"
        status=0
        launch || status=$?
        [ $status -eq 2 ] || return 0
    done
    die "no free port on 127.0.0.1 after 20 tries"
}

case "$action" in
start)
    start
    ;;
stop)
    remove_all
    ;;
stop-only)
    ours "$dir" || die "no test server in $dir"
    stop_server "$(server_dir)/data"
    ;;
start-again)
    ours "$dir" && [ -f "$dir/port" ] || die "no test server in $dir"
    dir=$(cd "$dir" && pwd)
    if ! running "$(server_dir)/data"; then
        status=0
        launch || status=$?
        [ $status -ne 2 ] || die "port $(cat "$dir/port") on 127.0.0.1 is taken now"
    fi
    ;;
*)
    die "unknown action $action (start, stop, stop-only or start-again)"
    ;;
esac
