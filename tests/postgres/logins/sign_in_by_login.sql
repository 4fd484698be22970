-- The sign-in by database login (backend/postgres/auth/logins.sql): auth.uid() answers the user
-- of the session's login, whatever the session sets for itself. Person B, in a session of their
-- own login, tries every way to be answered A's id, to read or change the mapping, and to make
-- objects that could stand in for the schema's.
set search_path = public, tap;
begin;

select plan(59);

-- Runs `steps` one after the other in a session of `who`'s login: the first column of the last
-- step's first row as text, or "ERROR" and the code of the step that failed. Nothing stays.
-- What the steps set locally ends with the call.
create function pg_temp.steps_as(who uuid, steps text[]) returns text
language plpgsql set search_path from current set row_security from current as $$
declare
  answer text;
  step text;
begin
  perform test.become(who);
  foreach step in array steps loop
    if step ~* '^\s*(select|with|values)\M' then
      execute step into answer;
    else
      execute step;
      answer := null;
    end if;
  end loop;
  reset role;
  reset session authorization;
  return answer;
exception when others then
  return 'ERROR ' || sqlstate;
end
$$;

-- A verifier of the kind the backend sends (what password it holds does not matter here).
create function pg_temp.verifier() returns text language sql as $$
  select 'SCRAM-SHA-256$4096:c2FsdHNhbHRzYWx0$Yw9pG8/ymH8ZuR4hpvKJv3h6Ew8Ehe0FzgeH9h0U1dE=:mTmBjjdAHHDxSXRv6Tur/kZD3VzJCnBdHkVQe4Y2Fng='
$$;

create temp table people as
select auth.add_login('a@example.org', pg_temp.verifier()) as a, auth.add_login('b@example.org', pg_temp.verifier()) as b;
create function pg_temp.a() returns uuid language sql as 'select a from people';
create function pg_temp.b() returns uuid language sql as 'select b from people';
create function pg_temp.login(who uuid) returns text language sql as 'select login::text from auth.logins where user_id = who';

-- What add_login makes.
select ok(pg_temp.a() is not null and pg_temp.b() is not null and pg_temp.a() <> pg_temp.b(), 'each login gets an id of its own');
select ok(pg_temp.login(pg_temp.a()) ~ '^p_[0-9a-f]{32}$' and pg_temp.login(pg_temp.b()) ~ '^p_[0-9a-f]{32}$'
          and pg_temp.login(pg_temp.a()) <> pg_temp.login(pg_temp.b()), 'and a login named by random letters');
select is(pg_temp.steps_as(pg_temp.b(), '{"select string_agg(rolname, '' '') from pg_roles where rolname ~* ''example|@''"}'), null,
          'B reads no address off the server''s roles');
select is(pg_temp.steps_as(pg_temp.b(), '{"select auth.email()"}'), 'b@example.org', 'B''s session is told B''s own address');
select is(pg_temp.steps_as(pg_temp.a(), '{"select auth.email()"}'), 'a@example.org', 'and A''s its own');
select ok((select rolcanlogin and not rolsuper and not rolcreaterole and not rolcreatedb and not rolbypassrls
                  and not rolreplication and rolinherit
           from pg_roles where rolname = pg_temp.login(pg_temp.b())),
          'a person''s login can sign in and nothing more');
select is(array(select r.rolname::text from pg_auth_members m join pg_roles r on r.oid = m.roleid
                where m.member = pg_temp.login(pg_temp.b())::regrole and not m.admin_option order by 1),
          '{anon,authenticated,corvel_people}', 'and is a member of the request roles and the people''s group, without passing them on');
select is((select array[r.rolconnlimit::text] || coalesce(s.setconfig, '{}') from pg_roles r
           left join pg_db_role_setting s on s.setrole = r.oid and s.setdatabase = 0 where r.rolname = pg_temp.login(pg_temp.b())),
          '{8,statement_timeout=30s,lock_timeout=5s,idle_in_transaction_session_timeout=30s}',
          'with a few connections, and statements, lock waits and open transactions that end on their own');
select is(array(select rolname::text from pg_roles where rolcreaterole and not rolsuper and (rolcanlogin or rolname <> 'corvel_accounts')),
          '{}'::text[], 'no role that may sign in may make roles: only the accounts'' role, which cannot sign in');
select is(array(select p.proname::text from pg_proc p where p.pronamespace = 'auth'::regnamespace and p.prosecdef
                  and p.proowner = 'corvel_accounts'::regrole order by 1),
          '{add_login,limit_login,set_password}', 'the logins are made and changed only as that role');
select ok(pg_has_role(pg_temp.login(pg_temp.b()), 'authenticated', 'usage')
          and not pg_has_role(pg_temp.login(pg_temp.b()), 'corvel_procedure_owner', 'member'),
          'it holds what a signed-in user holds, not the procedures'' owner');
select throws_ok($$ select auth.add_login('a@example.org', pg_temp.verifier()) $$, '42710', null, 'a login is made once for an address');
select throws_ok($$ select auth.add_login('postgres', pg_temp.verifier()) $$, '22023', null, 'only for an e-mail address');
select throws_ok($$ select auth.add_login('C@example.org', pg_temp.verifier()) $$, '22023', null, 'in lower case');
select throws_ok($$ select auth.add_login(repeat('c', 60) || '@example.org', pg_temp.verifier()) $$, '22023', null,
                 'of at most 63 bytes');
select throws_ok($$ select auth.add_login('c@example.org', 'secret') $$, '22023', null, 'and never with a password in the clear');
select throws_ok($$ select auth.set_password('c@example.org', pg_temp.verifier()) $$, 'P0002', null,
                 'a new password only for a login of a person');
select throws_ok($$ select auth.set_password('postgres', pg_temp.verifier()) $$, 'P0002', null, 'not for another role');
select throws_ok(format('select auth.set_password(%L, %L)', pg_temp.login(pg_temp.a()), pg_temp.verifier()), 'P0002', null,
                 'and by the address, not the login''s name');

-- Who auth.uid() answers.
select is(pg_temp.steps_as(pg_temp.a(), '{"select auth.uid()"}'), pg_temp.a()::text, 'A''s session answers A');
select is(pg_temp.steps_as(pg_temp.b(), '{"select auth.uid()"}'), pg_temp.b()::text, 'B''s session answers B');
select is(auth.uid(), null, 'a session of a role that is no person answers nobody');

-- B claims to be A in every way a session can.
select is(pg_temp.steps_as(pg_temp.b(), array[format('select set_config(''request.jwt.claims'', ''{"sub": "%s", "role": "authenticated"}'', false)', pg_temp.a()),
                                              'select auth.uid()']),
          pg_temp.b()::text, 'the token claims a session sets count for nothing');
select is(pg_temp.steps_as(pg_temp.b(), array[format('set request.jwt.claim.sub = ''%s''', pg_temp.a()), 'select auth.uid()']),
          pg_temp.b()::text, 'nor does the older single claim');
select is(pg_temp.steps_as(pg_temp.b(), '{"set role authenticated", "select auth.uid()"}'), pg_temp.b()::text,
          'the request role of its own does not change who it is');
select is(pg_temp.steps_as(pg_temp.b(), '{"set role anon", "select auth.uid()"}'), pg_temp.b()::text, 'nor the anonymous one');
select is(pg_temp.steps_as(pg_temp.b(), array[format('set role %I', pg_temp.login(pg_temp.a()))]), 'ERROR 42501', 'B cannot take A''s role');
-- (SET SESSION AUTHORIZATION is refused to a session that did not sign in as a superuser, which
-- these sessions did: tests/backendserver/psql-isolation tries it over a login of B's own.)
select is(pg_temp.steps_as(pg_temp.b(), '{"set role corvel_procedure_owner"}'), 'ERROR 42501',
          'nor the procedures'' owner''s role');
select is(pg_temp.steps_as(pg_temp.b(), '{"set role postgres"}'), 'ERROR 42501', 'nor the database owner''s');
select is(pg_temp.steps_as(pg_temp.b(), '{"grant corvel_procedure_owner to current_user"}'), 'ERROR 42501',
          'B grants itself no role');
select is(pg_temp.steps_as(pg_temp.b(), array[format('grant %I to %I', pg_temp.login(pg_temp.b()), pg_temp.login(pg_temp.a()))]), 'ERROR 42501',
          'and gives its own to nobody');
select is(pg_temp.steps_as(pg_temp.b(), array[format('alter role %I password ''taken''', pg_temp.login(pg_temp.a()))]), 'ERROR 42501',
          'B cannot change A''s password');
select is(pg_temp.steps_as(pg_temp.b(), array[format('alter role %I rename to "c@example.org"', pg_temp.login(pg_temp.a()))]), 'ERROR 42501',
          'nor rename A''s login');

-- The mapping.
select is(pg_temp.steps_as(pg_temp.b(), '{"select count(*) from auth.logins"}'), 'ERROR 42501', 'B does not read the logins');
select is(pg_temp.steps_as(pg_temp.b(), array[format('update auth.logins set user_id = ''%s'' where email = ''b@example.org''', pg_temp.a())]),
          'ERROR 42501', 'nor changes them');
select is(pg_temp.steps_as(pg_temp.b(), '{"insert into auth.logins (login, user_id) values (''x'', gen_random_uuid())"}'),
          'ERROR 42501', 'nor adds one');
select is(pg_temp.steps_as(pg_temp.b(), '{"delete from auth.logins"}'), 'ERROR 42501', 'nor deletes them');
select is(pg_temp.steps_as(pg_temp.b(), array[format('select auth.add_login(''c@example.org'', %L)', pg_temp.verifier())]),
          'ERROR 42501', 'B makes no login');
select is(pg_temp.steps_as(pg_temp.b(), array[format('select auth.set_password(''a@example.org'', %L)', pg_temp.verifier())]),
          'ERROR 42501', 'nor sets a password through the owner''s function');

-- Objects that could stand in for the schema's, found first on a search path B sets.
select is(pg_temp.steps_as(pg_temp.b(), '{"create temporary table todos (id uuid)"}'), 'ERROR 42501', 'B makes no temporary table');
select is(pg_temp.steps_as(pg_temp.b(), '{"create function pg_temp.uid() returns uuid language sql as ''select null::uuid''"}'),
          'ERROR 42501', 'nor a temporary function');
select is(pg_temp.steps_as(pg_temp.b(), '{"create function public.uid() returns uuid language sql as ''select null::uuid''"}'),
          'ERROR 42501', 'nor a function in the schema the app reads');
select is(pg_temp.steps_as(pg_temp.b(), '{"create view public.everything as select * from public.todos"}'), 'ERROR 42501',
          'nor a view there');
select is(pg_temp.steps_as(pg_temp.b(), '{"create function auth.uid2() returns uuid language sql as ''select null::uuid''"}'),
          'ERROR 42501', 'nor anything in the auth schema');
select is(pg_temp.steps_as(pg_temp.b(), '{"create schema mine"}'), 'ERROR 42501', 'nor a schema of its own');
select is(pg_temp.steps_as(pg_temp.b(), array['set local search_path = pg_temp, auth, public', 'select uid()']), pg_temp.b()::text,
          'a search path B sets finds only the real auth.uid()');

-- A's rows behind the policies, however B asks.
insert into public.todos (id, user_id, title) values ('71000000-0000-4000-8000-000000000001', pg_temp.a(), '비밀');
select is(pg_temp.steps_as(pg_temp.b(), '{"set role authenticated", "select count(*) from public.todos"}'), '0',
          'B''s request role sees none of A''s to-dos');
select is(pg_temp.steps_as(pg_temp.b(), '{"set local row_security = off", "select count(*) from public.todos"}'), 'ERROR 42501',
          'switching row security off refuses the read instead of lifting the policy');
select is(pg_temp.steps_as(pg_temp.b(), '{"select count(*) from public.todos where 1 / (case when title = ''비밀'' then 0 else 1 end) = 1"}'),
          '0', 'a condition that fails on A''s row never meets it');
analyze public.todos;
select is(pg_temp.steps_as(pg_temp.b(), '{"select count(*) from pg_stats where schemaname = ''public'' and tablename = ''todos''"}'),
          '0', 'the planner''s statistics show B nothing of the table');
select is(pg_temp.steps_as(pg_temp.b(), '{"create extension pgcrypto"}'), 'ERROR 42501',
          'B installs no extension');

-- What the server tells of everyone's sessions and tables, from which B could read A's working hours.
select is(array(select pg_temp.steps_as(pg_temp.b(), array[q]) from unnest(array[
                  'select count(*) from pg_stat_activity', 'select count(*) from pg_locks',
                  'select sum(n_tup_ins) from pg_stat_user_tables', 'select sum(xact_commit) from pg_stat_database',
                  'select pg_stat_get_tuples_inserted(''public.todos''::regclass)', 'select pg_relation_size(''public.todos'')',
                  'select pg_total_relation_size(''public.focus_activity_blocks'')', 'select pg_database_size(current_database())',
                  'select pg_blocking_pids(pg_backend_pid())']) q),
          array_fill('ERROR 42501'::text, array[9]),
          'B reads nobody''s sessions, locks, table statistics or sizes');
select is(array(select pg_temp.steps_as(pg_temp.b(), array[q]) from unnest(array[
                  'select lo_from_bytea(0, ''x'')', 'select lo_creat(-1)', 'select lo_create(0)']) q),
          array_fill('ERROR 42501'::text, array[3]), 'B keeps nothing in large objects, past the limit on what a person stores');

-- A lock that holds up everyone else on a table: PostgreSQL grants it to whoever may update the
-- whole table or delete from it, which no person may here.
select is(array(select c.relname::text from pg_class c
                where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
                  and pg_temp.steps_as(pg_temp.b(), array[format('lock table public.%I in share mode', c.relname)]) is distinct from 'ERROR 42501'
                order by 1),
          '{}'::text[], 'B locks no table against the others'' writes');
select is(array(select c.relname::text from pg_class c
                where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
                  and pg_temp.steps_as(pg_temp.b(), array[format('lock table public.%I in access exclusive mode', c.relname)]) is distinct from 'ERROR 42501'
                order by 1),
          '{}'::text[], 'nor against their reads');
select is(pg_temp.steps_as(pg_temp.b(), '{"delete from public.todos"}'), 'ERROR 42501', 'B deletes from no table directly');
select is(pg_temp.steps_as(pg_temp.b(), array[format('select count(*) from auth.delete_own(null::public.todos, array[%L::tid])',
                                                     (select ctid from public.todos where id = '71000000-0000-4000-8000-000000000001'))]),
          '0', 'nor deletes A''s to-do through delete_own with its place');
select is(pg_temp.steps_as(pg_temp.b(), '{"select count(*) from auth.delete_own(null::public.goals, ''{}'')"}'), 'ERROR 42501',
          'delete_own deletes only from the tables the app deletes from');
select is(pg_temp.steps_as(pg_temp.a(), '{"select count(*) from auth.delete_own(null::public.todos, array(select ctid from public.todos))"}'),
          '1', 'while A deletes A''s own through it');

select * from finish();
rollback;
