-- Sign-in by database login, for several computers on one PostgreSQL without PostgREST or an
-- auth server: each person is a role that can log in, a member of "authenticated" and of
-- "corvel_people" (the one group the server's pg_hba.conf admits from the network), and
-- auth.uid() is the user id "auth.logins" holds for the session's login. Every session may list
-- the server's roles, so a login is named "p_" and random letters; the person's e-mail address is
-- only in "auth.logins". Logins made before were named by the address, and keep working. No client reads or
-- writes that table, and no client can change its session's login once connected: SET ROLE
-- changes only current_user and SET SESSION AUTHORIZATION takes a superuser. What a session sets
-- for itself ("request.jwt.claims" and the like) counts for nothing here.
--
-- Logins are made and given passwords only through auth.add_login and auth.set_password, which
-- run as "corvel_accounts", a role that cannot sign in, and which only a superuser may call: the
-- administrator, on the server itself over its Unix socket. No role the network reaches may make
-- or change roles: on PostgreSQL 15 one that may could grant itself the server's predefined roles
-- (running programs as the server's system user) and change anyone's password.
-- Apply before the migrations (corvelfocus-backend --migrate does), as a superuser. Safe to
-- apply again; applied to a database made the earlier way, it takes from its owner the right to
-- make roles.

do $$
begin
  if not (select r.rolsuper from pg_catalog.pg_roles r where r.rolname = current_user) then
    raise exception 'the accounts are set up by a superuser, on the database server: sudo -u postgres corvelfocus-backend --database "dbname=%" --migrate',
      current_database() using errcode = '42501';
  end if;
end
$$;

do $$
begin
  if not exists (select from pg_roles where rolname = 'anon') then create role anon nologin; end if;
  if not exists (select from pg_roles where rolname = 'authenticated') then create role authenticated nologin; end if;
  if not exists (select from pg_roles where rolname = 'corvel_people') then create role corvel_people nologin; end if;
  if not exists (select from pg_roles where rolname = 'corvel_accounts') then create role corvel_accounts nologin; end if;
  -- Only it makes roles, and only inside the two functions below.
  alter role corvel_accounts nologin createrole nosuperuser nocreatedb noreplication nobypassrls;
  -- The owner the earlier set-up made (a login that may create roles) keeps its database, not that.
  if exists (select from pg_catalog.pg_database d join pg_catalog.pg_roles r on r.oid = d.datdba
             where d.datname = current_database() and not r.rolsuper and r.rolcreaterole) then
    execute pg_catalog.format('alter role %I nocreaterole',
                              (select r.rolname from pg_catalog.pg_database d join pg_catalog.pg_roles r on r.oid = d.datdba
                               where d.datname = current_database()));
  end if;
end
$$;

create schema if not exists auth;
revoke all on schema auth from public;

create table if not exists auth.logins (
  login name not null,
  user_id uuid not null default gen_random_uuid(),
  created_at timestamptz not null default now(),
  constraint logins_pkey primary key (login),
  constraint logins_user_id_key unique (user_id)
);
-- The address a person signs in with; a login named by it has it as its name.
alter table auth.logins add column if not exists email text;
update auth.logins set email = login where email is null;
alter table auth.logins alter column email set not null;
do $$
begin
  if not exists (select from pg_catalog.pg_constraint where conrelid = 'auth.logins'::regclass and conname = 'logins_email_key') then
    alter table auth.logins add constraint logins_email_key unique (email);
  end if;
end
$$;
revoke all on table auth.logins from public, anon, authenticated, corvel_people;
grant usage on schema auth to corvel_accounts;
grant select, insert on table auth.logins to corvel_accounts;

-- Runs as the table's owner so that it reads the one row of the session's login; session_user is
-- syntax, not a function a search path could stand in for.
create or replace function auth.uid() returns uuid
language sql stable security definer set search_path = '' as $$
  select l.user_id from auth.logins l where l.login = session_user
$$;
revoke all on function auth.uid() from public;
grant usage on schema auth to anon, authenticated;
grant execute on function auth.uid() to anon, authenticated;

-- The address mapped to the session's login: a computer's backend signs a person in only when it
-- is the one they typed, whatever login the computer connects as.
create or replace function auth.email() returns text
language sql stable security definer set search_path = '' as $$
  select l.email from auth.logins l where l.login = session_user
$$;
revoke all on function auth.email() from public;
grant execute on function auth.email() to authenticated;

-- What one person's sessions may take of the server, so that one cannot crowd out or hold up the
-- others: a few connections (one per computer's backend, and psql), and statements, waits for a
-- lock and transactions left open that end on their own. A session may lift the last three for
-- itself; each backend keeps them for its own requests, so a person who holds a lock on purpose
-- holds up the others' requests for seconds, not for good.
create or replace function auth.limit_login(p_login text) returns void
language plpgsql security definer set search_path = '' as $$
begin
  execute pg_catalog.format('alter role %I connection limit 8', p_login);
  execute pg_catalog.format('alter role %I set statement_timeout = %L', p_login, '30s');
  execute pg_catalog.format('alter role %I set lock_timeout = %L', p_login, '5s');
  execute pg_catalog.format('alter role %I set idle_in_transaction_session_timeout = %L', p_login, '30s');
end
$$;
alter function auth.limit_login(text) owner to corvel_accounts;
revoke all on function auth.limit_login(text) from public, anon, authenticated, corvel_people;

-- The two took the login itself, when it was the address.
do $$
begin
  if exists (select from pg_catalog.pg_proc p where p.oid = pg_catalog.to_regprocedure('auth.add_login(text, text)') and p.proargnames[1] = 'p_login') then
    drop function auth.add_login(text, text);
  end if;
  if exists (select from pg_catalog.pg_proc p where p.oid = pg_catalog.to_regprocedure('auth.set_password(text, text)') and p.proargnames[1] = 'p_login') then
    drop function auth.set_password(text, text);
  end if;
end
$$;

-- Makes a person: a login with this password, given as a SCRAM verifier the client made (so the
-- password itself reaches neither the server nor its log), and a user id. Answers the id; the
-- login's name is in "auth.logins". The login is a member of both request roles: a backend signed
-- in as it runs anonymous requests (the update check) as "anon".
create or replace function auth.add_login(p_email text, p_verifier text) returns uuid
language plpgsql security definer set search_path = '' as $$
declare
  v_login name;
  v_user uuid;
begin
  if p_email is null or p_email <> lower(p_email) or octet_length(p_email) > 63 or p_email !~ '^[^@\s]+@[^@\s]+$' then
    raise exception 'an account''s address is an e-mail address in lower case of at most 63 bytes' using errcode = '22023';
  end if;
  if p_verifier is null or p_verifier !~ '^SCRAM-SHA-256\$' then
    raise exception 'the password comes as a SCRAM verifier' using errcode = '22023';
  end if;
  if exists (select from auth.logins l where l.email = p_email) then
    raise exception 'an account of % exists already', p_email using errcode = '42710';
  end if;
  loop
    v_login := 'p_' || pg_catalog.replace(pg_catalog.gen_random_uuid()::text, '-', '');
    exit when not exists (select from pg_catalog.pg_roles r where r.rolname = v_login);
  end loop;
  execute pg_catalog.format('create role %I login nosuperuser nocreatedb nocreaterole noreplication nobypassrls'
                            ' inherit password %L in role authenticated, anon, corvel_people', v_login, p_verifier);
  perform auth.limit_login(v_login);
  insert into auth.logins (login, email) values (v_login, p_email) returning user_id into v_user;
  return v_user;
end
$$;

create or replace function auth.set_password(p_email text, p_verifier text) returns void
language plpgsql security definer set search_path = '' as $$
declare
  v_login name := (select l.login from auth.logins l where l.email = p_email);
begin
  if v_login is null then
    raise exception 'no account %', p_email using errcode = 'P0002';
  end if;
  if p_verifier is null or p_verifier !~ '^SCRAM-SHA-256\$' then
    raise exception 'the password comes as a SCRAM verifier' using errcode = '22023';
  end if;
  execute pg_catalog.format('alter role %I password %L', v_login, p_verifier);
  -- Whoever held the old password is signed out at once: the login's open connections end, and each
  -- computer's backend, refused when it connects again with the old password, ends the person's
  -- sessions there. An owner without the right to end them (neither superuser nor a member of
  -- pg_signal_backend) is told so; the sessions then end at their next refresh.
  begin
    perform pg_catalog.pg_terminate_backend(a.pid) from pg_catalog.pg_stat_activity a
     where a.usename = v_login and a.pid <> pg_catalog.pg_backend_pid();
  exception when insufficient_privilege then
    raise warning 'the open connections of % stay until they end: grant pg_signal_backend to the owner to end them at once', p_email;
  end;
end
$$;
alter function auth.add_login(text, text) owner to corvel_accounts;
alter function auth.set_password(text, text) owner to corvel_accounts;
revoke all on function auth.add_login(text, text), auth.set_password(text, text) from public, anon, authenticated, corvel_people;

-- What the server tells any session of everyone's sessions and tables: who is connected and when
-- they are busy (pg_stat_activity, pg_locks), when each table was last written (the statistics
-- views) and how it grows (the size functions). A person could read another's working hours off
-- them, so only the administrator reads them here; the accounts' role reads the sessions it ends.
do $$
declare
  f regprocedure;
begin
  for f in
    select p.oid::regprocedure from pg_catalog.pg_proc p
    where p.pronamespace = 'pg_catalog'::regnamespace
      and (p.proname like 'pg\_stat\_get\_%'
           or p.proname in ('pg_lock_status', 'pg_blocking_pids', 'pg_safe_snapshot_blocking_pids', 'pg_relation_size',
                            'pg_total_relation_size', 'pg_table_size', 'pg_indexes_size', 'pg_database_size',
                            'pg_tablespace_size'))
  loop
    execute pg_catalog.format('revoke execute on function %s from public', f);
  end loop;
end
$$;
grant execute on function pg_catalog.pg_stat_get_activity(integer) to corvel_accounts;

-- Large objects are kept outside every table, where no limit on what a person stores reaches
-- them; the app keeps none, and nobody makes one here.
revoke execute on function pg_catalog.lo_creat(integer), pg_catalog.lo_create(oid), pg_catalog.lo_from_bytea(oid, bytea)
  from public;

-- People made before the group and the limits existed get them.
do $$
declare
  person name;
begin
  for person in select l.login from auth.logins l join pg_catalog.pg_roles r on r.rolname = l.login loop
    if not pg_catalog.pg_has_role(person, 'corvel_people', 'member') then
      execute pg_catalog.format('grant corvel_people to %I', person);
    end if;
    perform auth.limit_login(person);
  end loop;
end
$$;
