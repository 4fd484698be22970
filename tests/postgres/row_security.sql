-- Two users, A and B, with one row of A in every table: A sees it; B does not see it, cannot
-- write a row owned by A, and neither changes nor deletes it; A cannot give it to B; nobody
-- signed in reads nothing but the update check's row.
set search_path = public, tap;
begin;

select test.seed($$ {
  "app_config": [{"platform": "linux", "min_version": "0.0.1"}],
  "goals": [{"id": "70000000-0000-4000-8000-000000000001", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
             "title": "출시", "type": "percentage", "year": 2026}],
  "year_goal_texts": [{"id": "70000000-0000-4000-8000-000000000002", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
                       "year": 2026, "content": "<p>꾸준히</p>"}],
  "focus_projects": [{"id": "70000000-0000-4000-8000-000000000003", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
                      "name": "앱", "goal_id": "70000000-0000-4000-8000-000000000001"}],
  "todos": [{"id": "70000000-0000-4000-8000-000000000004", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
             "title": "초안", "goal_id": "70000000-0000-4000-8000-000000000001"}],
  "todo_categories": [{"id": "70000000-0000-4000-8000-000000000005", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
                       "name": "일"}],
  "focus_activity_blocks": [{"id": "70000000-0000-4000-8000-000000000006", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
                             "started_at": "${at-1 09:00}", "ended_at": "${at-1 09:30}", "app_name": "Code",
                             "project_id": "70000000-0000-4000-8000-000000000003", "device_id": "laptop"}],
  "focus_devices": [{"id": "70000000-0000-4000-8000-000000000007", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
                     "device_id": "laptop", "name": "노트북", "last_seen_at": "${now-5m}"}],
  "companion_events": [{"id": "70000000-0000-4000-8000-000000000008", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
                        "surface": "morning_briefing", "event_type": "shown"}],
  "daily_time_blocks": [{"id": "70000000-0000-4000-8000-000000000009", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
                         "plan_date": "${day}", "start_minute": 540, "end_minute": 600,
                         "todo_id": "70000000-0000-4000-8000-000000000004", "title": "초안"}],
  "focus_reports": [{"id": "70000000-0000-4000-8000-00000000000a", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
                     "report_type": "daily", "period_start": "${day-1}", "period_end": "${day-1}", "content": {}}],
  "hanil": [{"id": "70000000-0000-4000-8000-00000000000b", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
             "name": "초안", "kind": "work", "project_id": "70000000-0000-4000-8000-000000000003",
             "todo_id": "70000000-0000-4000-8000-000000000004"}],
  "hanil_minutes": [{"user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "hanil_id": "70000000-0000-4000-8000-00000000000b",
                     "day": "${day-1}", "hour": 9, "minutes": 30}],
  "hanil_days": [{"user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "day": "${day-1}", "work_minutes": 30}],
  "hanil_suggestions": [{"id": "70000000-0000-4000-8000-00000000000c", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
                         "kind": "todo", "title": "테스트 추가", "day": "${day-1}",
                         "project_id": "70000000-0000-4000-8000-000000000003"}],
  "synced_events": [{"id": "meeting-1", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "title": "회의",
                     "start_time": "${at+0 10:00}", "end_time": "${at+0 10:30}"}],
  "google_tokens": [{"user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "email": "a@example.com"}],
  "user_settings": [{"user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "project_review": {"cadence_days": 14}}],
  "project_reviews": [{"id": "70000000-0000-4000-8000-00000000000d", "user_id": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
                       "started_at": "${now-20m}", "finished_at": "${now-5m}", "snapshot": {}}]
} $$);

create function pg_temp.checks(a uuid, b uuid) returns setof text
language plpgsql as $$
declare
  t text;
  original jsonb;
  foreign_row jsonb;
  columns text;
  refused text := 'ERROR 42501';
begin
  for t in select * from test.tables_in_order() where tables_in_order <> 'app_config' loop
    execute format('select to_jsonb(r) from public.%I r', t) into original;
    return next is(test.run_as(a, format('select count(*) from public.%I', t)), '1', format('A sees A''s row of %s', t));
    return next is(test.run_as(b, format('select count(*) from public.%I', t)), '0', format('B sees none of A''s %s', t));
    return next is(test.run_as(null, format('select count(*) from public.%I', t)), refused,
                   format('nobody signed in reads no %s', t));

    -- A row of A's sent by B, under a fresh id where the table has one.
    foreign_row := original - 'created_at' - 'updated_at';
    if foreign_row ? 'id' then
      foreign_row := jsonb_set(foreign_row, '{id}', to_jsonb(gen_random_uuid()::text));
    end if;
    select string_agg(format('%I', k), ', ') into columns from jsonb_object_keys(foreign_row) k;
    return next is(test.run_as(b, format('with w as (insert into public.%I (%s) select %s from jsonb_populate_record(null::public.%I, %L) returning 1) select count(*) from w',
                                         t, columns, columns, t, foreign_row)),
                   refused, format('B cannot write a row of A into %s', t));
    return next ok(test.run_as(b, format('with w as (update public.%I set user_id = %L returning 1) select count(*) from w', t, b))
                     in ('0', refused), format('B changes none of A''s %s', t));
    return next ok(test.run_as(b, format('with w as (delete from public.%I returning 1) select count(*) from w', t))
                     in ('0', refused), format('B deletes none of A''s %s', t));
    return next is(test.run_as(a, format('with w as (update public.%I set user_id = %L returning 1) select count(*) from w', t, b)),
                   refused, format('A cannot give A''s %s to B', t));
    execute format('select to_jsonb(r) from public.%I r', t) into foreign_row;
    return next is(foreign_row, original, format('A''s row of %s is as it was', t));
  end loop;
  return next is(test.run_as(null, 'select count(*) from public.app_config'), '1', 'nobody signed in reads app_config');
  return next is(test.run_as(null, $q$insert into public.app_config (platform, min_version) values ('mac', '9') returning 1$q$),
                 refused, 'nobody signed in writes app_config');
  return next is(test.run_as(a, $q$update public.app_config set min_version = '9' returning 1$q$),
                 refused, 'no signed-in user writes app_config');
end
$$;

select plan(18 * 8 + 3);
select * from pg_temp.checks('aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa', 'bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb');
select * from finish();
rollback;
