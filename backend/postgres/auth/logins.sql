-- Sign-in by database login, for several computers on one PostgreSQL without PostgREST or an
-- auth server: each person is a role that can log in (named as their e-mail, lower case) and a
-- member of "authenticated", and auth.uid() is the user id "auth.logins" holds for the session's
-- login. No client reads or writes that table, and no client can change its session's login
-- once connected: SET ROLE changes only current_user and SET SESSION AUTHORIZATION takes a
-- superuser. What a session sets for itself ("request.jwt.claims" and the like) counts for
-- nothing here.
-- Apply before the migrations (corvelfocus-backend --migrate does), as the database's owner, who
-- must be able to create roles. Safe to apply again.

do $$
begin
  if not exists (select from pg_roles where rolname = 'anon') then create role anon nologin; end if;
  if not exists (select from pg_roles where rolname = 'authenticated') then create role authenticated nologin; end if;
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
revoke all on table auth.logins from public, anon, authenticated;

-- Runs as the table's owner so that it reads the one row of the session's login; session_user is
-- syntax, not a function a search path could stand in for.
create or replace function auth.uid() returns uuid
language sql stable security definer set search_path = '' as $$
  select l.user_id from auth.logins l where l.login = session_user
$$;
revoke all on function auth.uid() from public;
grant usage on schema auth to anon, authenticated;
grant execute on function auth.uid() to anon, authenticated;

-- Makes a person: a login with this password, given as a SCRAM verifier the client made (so the
-- password itself reaches neither the server nor its log), and a user id. Answers the id. The
-- login is a member of both request roles: a backend signed in as it runs anonymous requests
-- (the update check) as "anon".
create or replace function auth.add_login(p_login text, p_verifier text) returns uuid
language plpgsql set search_path = '' as $$
declare
  v_user uuid;
begin
  if p_login is null or p_login <> lower(p_login) or octet_length(p_login) > 63 or p_login !~ '^[^@\s]+@[^@\s]+$' then
    raise exception 'a login is an e-mail address in lower case of at most 63 bytes' using errcode = '22023';
  end if;
  if p_verifier is null or p_verifier !~ '^SCRAM-SHA-256\$' then
    raise exception 'the password comes as a SCRAM verifier' using errcode = '22023';
  end if;
  -- A role of that name that is no person's stays what it is.
  if exists (select from pg_catalog.pg_roles r where r.rolname = p_login) then
    raise exception 'a role named % exists already', p_login using errcode = '42710';
  end if;
  execute pg_catalog.format('create role %I login nosuperuser nocreatedb nocreaterole noreplication nobypassrls'
                            ' inherit password %L in role authenticated, anon', p_login, p_verifier);
  insert into auth.logins (login) values (p_login) returning user_id into v_user;
  return v_user;
end
$$;

create or replace function auth.set_password(p_login text, p_verifier text) returns void
language plpgsql set search_path = '' as $$
begin
  if not exists (select from auth.logins l where l.login = p_login) then
    raise exception 'no account %', p_login using errcode = 'P0002';
  end if;
  if p_verifier is null or p_verifier !~ '^SCRAM-SHA-256\$' then
    raise exception 'the password comes as a SCRAM verifier' using errcode = '22023';
  end if;
  execute pg_catalog.format('alter role %I password %L', p_login, p_verifier);
end
$$;
revoke all on function auth.add_login(text, text), auth.set_password(text, text) from public, anon, authenticated;
