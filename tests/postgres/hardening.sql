-- What the migrations take away from whoever is not the backend's operator: the procedures that
-- run as their owner belong to a role that cannot sign in or bypass anything, a function added
-- later runs for nobody until granted, and the request roles make no tables, temporary ones
-- included. Also: CHECKs added to a database made before them, with rows that break them.
set search_path = public, tap;
begin;

select plan(19);

select is(array(select p.oid::regprocedure::text from pg_proc p
                where p.pronamespace = 'public'::regnamespace and p.prosecdef
                  and p.proowner <> 'corvel_procedure_owner'::regrole),
          '{}'::text[], 'every procedure that runs as its owner belongs to corvel_procedure_owner');
select ok((select count(*) from pg_proc where proowner = 'corvel_procedure_owner'::regrole and prosecdef
             and pronamespace = 'public'::regnamespace) = 6,
          'the six procedures that change rows the app may not change directly');
select ok((select not rolsuper and not rolcanlogin and not rolbypassrls and not rolcreaterole and not rolcreatedb
                  and not rolreplication
           from pg_roles where rolname = 'corvel_procedure_owner'),
          'their owner cannot sign in, is no superuser and bypasses no policy');
select is(array(select t.relname::text from pg_class t
                where t.relnamespace = 'public'::regnamespace and t.relkind = 'r'
                  and has_table_privilege('corvel_procedure_owner', t.oid, 'delete')),
          '{}'::text[], 'their owner deletes nothing');
select is(array(select t.relname::text from pg_class t
                where t.relnamespace = 'public'::regnamespace and t.relkind = 'r'
                  and has_table_privilege('corvel_procedure_owner', t.oid, 'select')
                order by 1),
          '{hanil,hanil_suggestions,todo_categories,todos}'::text[], 'and reads only the tables its procedures change');
select ok(not has_column_privilege('corvel_procedure_owner', 'public.todos', 'title', 'update'),
          'nor changes a column its procedures leave alone');

-- A function made after the migrations, by whoever applied them: the database's owner.
select set_config('role', (select pg_get_userbyid(datdba) from pg_database where datname = current_database()), true);
create function public.added_later() returns integer language sql as 'select 1';
create function app_private.added_later() returns integer language sql as 'select 1';
reset role;
select ok(not has_function_privilege('anon', 'public.added_later()', 'execute'), 'nobody signed in runs a function added later');
select ok(not has_function_privilege('authenticated', 'public.added_later()', 'execute'), 'nor does a signed-in user');
select ok(not has_function_privilege('authenticated', 'app_private.added_later()', 'execute'),
          'nor one added later among the helpers');
select is(test.run_as('aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa', 'select public.added_later()'), 'ERROR 42501',
          'a call of it is refused');
select is(array(select p.oid::regprocedure::text from pg_proc p
                where p.pronamespace in ('public'::regnamespace, 'app_private'::regnamespace)
                  and has_function_privilege('anon', p.oid, 'execute')),
          '{}'::text[], 'nobody signed in runs any function of the migrations');

select ok(not has_database_privilege('anon', current_database(), 'temporary'), 'nobody signed in makes temporary tables');
select ok(not has_database_privilege('authenticated', current_database(), 'temporary'), 'nor does a signed-in user');
select is(test.run_as('aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa', 'create temporary table scratch (x integer)'), 'ERROR 42501',
          'a signed-in user''s temporary table is refused');

-- A database made before the CHECKs: the constraint gone, a row that breaks it stored, and the
-- migration applied again. The row stays, the CHECK is back for new writes, unvalidated.
alter table public.focus_activity_blocks drop constraint focus_activity_blocks_ends_after_start;
select test.seed($$ {"focus_activity_blocks": [
  {"id": "90000000-0000-4000-8000-000000000001", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
   "started_at": "2026-03-04T10:00:00Z", "ended_at": "2026-03-04T09:00:00Z", "app_name": "Code"}]} $$);
-- Quiet: what a migration applied again says about what it leaves alone.
set local client_min_messages = error;
\ir ../../backend/postgres/0001_tables.sql
select is((select count(*) from public.focus_activity_blocks)::integer, 1, 'a row that breaks a new CHECK is kept');
select is((select convalidated from pg_constraint where conname = 'focus_activity_blocks_ends_after_start'), false,
          'and the CHECK is back, not validated for it');
select is(test.run_as('aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa',
                      $q$insert into public.focus_activity_blocks (id, started_at, ended_at, app_name)
                         values ('90000000-0000-4000-8000-000000000002', '2026-03-04T10:00:00Z', '2026-03-04T09:00:00Z', 'Code') returning 1$q$),
          'ERROR 23514', 'a new row that breaks it is refused');
delete from public.focus_activity_blocks;
\ir ../../backend/postgres/0001_tables.sql
select is((select convalidated from pg_constraint where conname = 'focus_activity_blocks_ends_after_start'), true,
          'once no row breaks it, applying again validates it');
select is((select count(*) from pg_constraint k join pg_class r on r.oid = k.conrelid
           where r.relnamespace = 'public'::regnamespace and not k.convalidated)::integer, 0,
          'as every other constraint');

select * from finish();
rollback;
