-- What the planner tells a signed-in person of other people's rows. EXPLAIN's estimates come from
-- the statistics ANALYZE keeps, so a person who guesses someone else's window title, or spells it
-- out with ranges a letter at a time, must get the same estimate whatever they guess.
set search_path = public, tap;
begin;

select plan(6);

-- A works on one window title and one address all day and keeps one to-do title many times.
insert into public.focus_activity_blocks (id, user_id, started_at, ended_at, app_name, window_title, url)
select gen_random_uuid(), 'aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa', s.at, s.at + interval '1 minute', 'Excel',
       case when i % 10 = 0 then 'other ' || i else '2027 인사 평가.xlsx' end, 'https://hr.example.org/review/' || (i % 3)
from generate_series(1, 400) i, lateral (select timestamptz '2026-03-02 09:00+09' + i * interval '1 minute' as at) s;
insert into public.todos (id, user_id, title)
select gen_random_uuid(), 'aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa', '이직 준비' from generate_series(1, 200);
analyze public.focus_activity_blocks, public.todos;

-- The planner's row estimate when B runs a read of `tab` with `condition`.
create function pg_temp.estimate(condition text, tab text default 'focus_activity_blocks') returns numeric
language sql as $$
  select (test.run_as('bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb',
                      format('explain (format json) select 1 from public.%I where %s', tab, condition))::json
          -> 0 -> 'Plan' ->> 'Plan Rows')::numeric
$$;

select is(pg_temp.estimate($$window_title = '2027 인사 평가.xlsx'$$), pg_temp.estimate($$window_title = 'never used'$$),
          'B''s right guess of A''s window title is estimated as a wrong one');
select is(pg_temp.estimate($$window_title >= '2' and window_title < '3'$$), pg_temp.estimate($$window_title >= 'q' and window_title < 'r'$$),
          'and a range of its first letter as any other letter''s');
select is(pg_temp.estimate($$url = 'https://hr.example.org/review/1'$$), pg_temp.estimate($$url = 'https://hr.example.org/other'$$),
          'an address tells nothing either');
select is(pg_temp.estimate($$title = '이직 준비'$$, 'todos'), pg_temp.estimate($$title = '다른 일'$$, 'todos'),
          'nor does a to-do title');

-- The rule for every column of every table of people's rows, a table added later included.
select is(array(select format('%s.%s', c.relname, a.attname) from pg_class c join pg_attribute a on a.attrelid = c.oid
                where c.relnamespace = 'public'::regnamespace and c.relkind = 'r' and c.relname <> 'app_config'
                  and a.attnum > 0 and not a.attisdropped and a.attstattarget <> 0 order by 1),
          '{}'::text[], 'no column of people''s rows is analysed');
select is((select count(*) from pg_statistic s join pg_class c on c.oid = s.starelid
           where c.relnamespace = 'public'::regnamespace and c.relname <> 'app_config'),
          0::bigint, 'and the planner keeps no statistics of them');

select * from finish();
rollback;
