-- Writes as the app sends them through PostgREST: a create sent again under the id the app made
-- stores one row, an upsert on its key keeps one row, the owner comes from the token when the
-- app leaves it out, and a refused request (wrong type, missing value, duplicate key, a reference
-- to another user's row) fails with the code the app's client reads and writes nothing.
set search_path = public, tap;
begin;

select test.seed($$ {
  "goals": [{"id": "80000000-0000-4000-8000-00000000000b", "user_id": "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb",
             "title": "B의 목표", "type": "percentage", "year": 2026}],
  "focus_activity_blocks": [{"id": "80000000-0000-4000-8000-000000000001", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
                             "started_at": "${at-1 09:00}", "ended_at": "${at-1 09:30}", "app_name": "Code"}],
  "focus_devices": [{"user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "device_id": "laptop", "name": "노트북",
                     "last_seen_at": "${now-60m}"}]
} $$);

-- POST /rest/v1/<t> with `body` as the user `who`: one statement over the rows of the body, an
-- upsert when `conflict` names the key (merging the sent columns, or ignoring duplicates).
-- Answers how many rows were written, or the error.
create function pg_temp.post(who uuid, t text, body jsonb, conflict text default null, merge boolean default false)
returns text
language plpgsql as $$
declare
  rows jsonb := case when jsonb_typeof(body) = 'array' then body else jsonb_build_array(body) end;
  columns text;
  updates text;
begin
  select string_agg(format('%I', k), ', '), string_agg(format('%I = excluded.%I', k, k), ', ')
    into columns, updates from jsonb_object_keys(rows -> 0) k;
  return test.run_as(who, format(
    'with w as (insert into public.%I (%s) select %s from jsonb_populate_recordset(null::public.%I, %L) %s returning 1)'
    ' select count(*) from w',
    t, columns, columns, t, rows,
    case when conflict is null then ''
         when merge then format('on conflict (%s) do update set %s', conflict, updates)
         else format('on conflict (%s) do nothing', conflict) end));
end
$$;

create function pg_temp.count(t text, condition text default 'true') returns bigint
language plpgsql as $$
declare
  n bigint;
begin
  execute format('select count(*) from public.%I where %s', t, condition) into n;
  return n;
end
$$;

select plan(22);

-- A create sent twice under the app's id is one row.
\set a '''aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa'''
select is(pg_temp.post(:a, 'todos', '{"id": "80000000-0000-4000-8000-000000000002", "title": "초안"}', 'id'), '1',
          'a new to-do is stored');
select is(pg_temp.post(:a, 'todos', '{"id": "80000000-0000-4000-8000-000000000002", "title": "초안"}', 'id'), '0',
          'the same create again writes nothing');
select is(pg_temp.count('todos'), 1::bigint, 'one to-do');
select is(pg_temp.post(:a, 'focus_activity_blocks', $$[
  {"id": "80000000-0000-4000-8000-000000000001", "started_at": "2026-03-04T00:00:00Z", "ended_at": "2026-03-04T00:30:00Z", "app_name": "Code"},
  {"id": "80000000-0000-4000-8000-000000000003", "started_at": "2026-03-04T01:00:00Z", "ended_at": "2026-03-04T01:30:00Z", "app_name": "Code"}
  ]$$, 'id'), '1', 'an upload with a block already there stores only the new one');
select is(pg_temp.count('focus_activity_blocks'), 2::bigint, 'two blocks');

-- Upserts on their key keep one row and take the new values.
select is(pg_temp.post(:a, 'focus_devices', '{"user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "device_id": "laptop", "name": "새 이름", "last_seen_at": "2026-03-04T00:00:00Z"}',
                       'user_id, device_id', true), '1', 'a computer''s heartbeat updates its row');
select is((select name from public.focus_devices), '새 이름', 'with the new name');
select is(pg_temp.count('focus_devices'), 1::bigint, 'one row per computer');
select is(pg_temp.post(:a, 'user_settings', '{"user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "project_review": {"cadence_days": 7}}', 'user_id', true), '1',
          'settings are stored');
select is(pg_temp.post(:a, 'user_settings', '{"user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "project_review": {"cadence_days": 14}}', 'user_id', true), '1',
          'and stored again');
select is((select project_review ->> 'cadence_days' from public.user_settings), '14', 'in one row with the last values');

-- The owner and the stamps come from the server.
select is(pg_temp.post(:a, 'focus_projects', '{"id": "80000000-0000-4000-8000-000000000004", "name": "앱", "color": "#4F7BF5", "mapping_rules": []}', 'id'), '1',
          'a project is created without naming its owner');
select is((select user_id from public.focus_projects)::text, 'aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa', 'and belongs to the caller');
select is(test.run_as(:a, $$with w as (update public.todos set title = '고침', updated_at = '2000-01-01T00:00:00Z' returning updated_at = now()) select bool_and(u)::text from w u(u)$$),
          'true', 'a to-do''s update time is the server''s');

-- Refused requests, with the code the app reads, and nothing written.
select is(pg_temp.post(:a, 'todos', '{"id": "80000000-0000-4000-8000-000000000005"}', 'id'), 'ERROR 23502', 'a to-do without a title');
select is(pg_temp.post(:a, 'todos', '{"title": "x", "is_completed": "sometimes"}'), 'ERROR 22P02', 'a flag that is no boolean');
select is(pg_temp.post(:a, 'daily_time_blocks', '{"plan_date": "2026-03-04", "start_minute": "nine", "end_minute": 600}'), 'ERROR 22P02',
          'a minute that is no number');
select is(pg_temp.post(:a, 'daily_time_blocks', '{"plan_date": "2026-02-30", "start_minute": 540, "end_minute": 600}'), 'ERROR 22008',
          'a day that does not exist');
select is(pg_temp.post(:a, 'focus_activity_blocks', '{"id": "80000000-0000-4000-8000-000000000001", "started_at": "2026-03-04T00:00:00Z", "ended_at": "2026-03-04T00:30:00Z", "app_name": "Code"}'),
          'ERROR 23505', 'a block under an id that is taken, sent as a plain insert');
select is(pg_temp.post(:a, 'todos', '{"title": "x", "goal_id": "80000000-0000-4000-8000-00000000000b"}'), 'ERROR 23503',
          'a to-do under another user''s goal');
select is(pg_temp.post(:a, 'todos', $$[{"id": "80000000-0000-4000-8000-000000000006", "title": "하나"},
                                      {"id": "80000000-0000-4000-8000-000000000007", "title": null}]$$, 'id'),
          'ERROR 23502', 'a batch with one bad row');
select is(pg_temp.count('todos', $$id in ('80000000-0000-4000-8000-000000000005', '80000000-0000-4000-8000-000000000006',
                                          '80000000-0000-4000-8000-000000000007')$$), 0::bigint,
          'no row of a refused request is stored');

select * from finish();
rollback;
