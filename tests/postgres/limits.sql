-- What one person may store in a shared database (backend/postgres/shared/limits.sql): a row's
-- size and all of a person's rows together. A write past either is refused whole, deleting and
-- shrinking are always taken, one person's rows never count against another, and the bytes
-- counted for each person stay the bytes their rows hold through inserts, upserts, updates,
-- deletes, the foreign keys' own changes and the procedures.
set search_path = public, tap;
begin;

select plan(26);

\set a '''aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa'''
\set b '''bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb'''

-- The bytes `who`'s rows hold in every table, and those counted for them.
create function pg_temp.held(who uuid) returns bigint
language plpgsql as $$
declare
  tab text;
  part bigint;
  total bigint := 0;
begin
  for tab in select c.relname from pg_class c join pg_attribute a on a.attrelid = c.oid and a.attname = 'user_id'
             where c.relnamespace = 'public'::regnamespace and c.relkind = 'r' loop
    execute format('select coalesce(sum(octet_length(r::text)), 0) from public.%I r where r.user_id = $1', tab) into part using who;
    total := total + part;
  end loop;
  return total;
end
$$;
create function pg_temp.counted(who uuid) returns bigint language sql as $$
  select coalesce((select bytes from app_private.storage_used where user_id = who), 0)
$$;
-- Writes as `who`: how many rows the statement touched, or the error.
create function pg_temp.write(who uuid, statement text) returns text language sql as $$
  select test.run_as(who, format('with w as (%s returning 1) select count(*) from w', statement))
$$;
-- Deletes `who`'s to-dos that meet `condition`, as the backend does.
create function pg_temp.remove(who uuid, condition text default 'true') returns text language sql as $$
  select test.run_as(who, case when to_regprocedure('auth.delete_own(anyelement, tid[])') is null
                               then format('with w as (delete from public.todos where %s returning 1) select count(*) from w', condition)
                               else format('select count(*) from auth.delete_own(null::public.todos, array(select ctid from public.todos where %s))',
                                           condition) end)
$$;

select is(array(select c.relname::text from pg_class c join pg_attribute a on a.attrelid = c.oid and a.attname = 'user_id'
                where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
                  and (select count(*) from pg_trigger t where t.tgrelid = c.oid and t.tgname like 'storage\_%') <> 3),
          '{}'::text[], 'every table of people''s rows counts what is inserted, updated and deleted');

-- The limits as shipped: a to-do of three megabytes is refused, one of a megabyte is stored.
select is(pg_temp.write(:a, $$insert into public.todos (title, memo) values ('큰 메모', repeat('x', 3 * 1048576))$$), 'ERROR 54000',
          'a to-do of three megabytes is refused');
select is(pg_temp.write(:a, $$insert into public.todos (title, memo) values ('메모', repeat('x', 1048576))$$), '1',
          'one of a megabyte is stored');
select is(pg_temp.counted(:a), pg_temp.held(:a), 'and counted');
select is(pg_temp.remove(:a), '1', 'and deleted');

-- Small limits for the rest.
update app_private.storage_limits set row_bytes = 4000, person_bytes = 20000;

select is(pg_temp.write(:a, $$insert into public.todos (title, memo) values ('한', repeat('가', 1400))$$), 'ERROR 54000',
          'a row past the row limit in bytes, not letters, is refused');
select is(pg_temp.write(:a, $$insert into public.todos (id, title, memo)
                              values ('73000000-0000-4000-8000-000000000001', '하나', repeat('x', 1000))$$), '1',
          'a row within it is stored');
select is(pg_temp.write(:a, $$update public.todos set memo = repeat('x', 5000) where id = '73000000-0000-4000-8000-000000000001'$$),
          'ERROR 54000', 'and may not grow past it');
select is((select length(memo) from public.todos where id = '73000000-0000-4000-8000-000000000001'), 1000,
          'which leaves it as it was');
select is(pg_temp.write(:a, $$insert into public.todos (title, memo) select '여럿 ' || i, repeat('x', 3000) from generate_series(1, 4) i$$),
          '4', 'rows within the person''s limit are stored');
select is(pg_temp.write(:a, $$insert into public.todos (title, memo) select '더 ' || i, repeat('x', 3000) from generate_series(1, 2) i$$),
          'ERROR 54000', 'rows that take the person past it are refused');
select is((select count(*) from public.todos where user_id = :a), 5::bigint, 'the whole statement, none of its rows kept');
select is(pg_temp.write(:b, $$insert into public.todos (title, memo) select 'B ' || i, repeat('x', 3000) from generate_series(1, 4) i$$),
          '4', 'another person has a limit of their own');
select is(pg_temp.write(:a, $$insert into public.todos (id, title, memo) values ('73000000-0000-4000-8000-000000000001', '하나', repeat('x', 3900))
                              on conflict (id) do update set memo = excluded.memo$$),
          'ERROR 54000', 'an upsert that grows a row past the person''s limit is refused too');
select is(pg_temp.counted(:a), pg_temp.held(:a), 'what A holds is counted through refused writes');
select is(pg_temp.counted(:b), pg_temp.held(:b), 'and what B holds');

-- A person over the limit (it was lowered under them) gets back under it by deleting and shrinking.
update app_private.storage_limits set person_bytes = 5000;
select is(pg_temp.write(:a, $$update public.todos set memo = '' where id = '73000000-0000-4000-8000-000000000001'$$), '1',
          'over the limit, a row is shrunk');
select is(pg_temp.write(:a, $$insert into public.todos (title) values ('작은')$$), 'ERROR 54000', 'while no row is added');
select is(pg_temp.remove(:a, $$memo <> ''$$), '4', 'rows are deleted');
select is(pg_temp.write(:a, $$insert into public.todos (title) values ('작은')$$), '1', 'and then a row is added again');

-- What changes rows besides the person's own statements.
update app_private.storage_limits set row_bytes = 2097152, person_bytes = 1073741824;
select is(pg_temp.write(:a, $$insert into public.todos (id, title, category)
                              select ('73000000-0000-4000-8000-00000000001' || i)::uuid, '할 일 ' || i, '일' from generate_series(1, 4) i$$),
          '4', 'A keeps to-dos');
select is(pg_temp.write(:a, $$insert into public.daily_time_blocks (plan_date, start_minute, end_minute, todo_id, title)
                              values ('2026-03-04', 540, 600, '73000000-0000-4000-8000-000000000011', '할 일 1')$$),
          '1', 'and a day plan of one of them');
select is(pg_temp.remove(:a, $$id = '73000000-0000-4000-8000-000000000011'$$), '1',
          'whose link the to-do''s deletion clears');
select is(test.call(:a, 'rename_todo_category', '{"old_name": "일", "new_name": "아주 긴 새 카테고리 이름"}'), '{"result": 3}'::jsonb,
          'a procedure renames a category of A''s');
select is(pg_temp.counted(:a), pg_temp.held(:a), 'and what A holds is still what is counted');

-- Nobody but the administrator reads or changes the counts and the limits.
select is(array[test.run_as(:a, 'select count(*) from app_private.storage_used'),
                test.run_as(:a, 'update app_private.storage_limits set person_bytes = 1e12'),
                test.run_as(:a, $$select app_private.count_storage('todos', '{}')$$)],
          '{"ERROR 42501","ERROR 42501","ERROR 42501"}', 'a person reads no counts, changes no limit and counts nothing');

select * from finish();
rollback;
