-- Six users with a year of use each, as the backend's benchmarks load it into a migrated database
-- (as a superuser, past row-level security): about 40,000 activity blocks a user (110 five-minute
-- blocks a day on two computers), work episodes with their minutes, day pictures and reports.
create schema bench;
-- The user whose reads are timed is user 1; users 2 to 6 have as much beside.
create function bench.user_id(n integer) returns uuid language sql immutable as
  $$ select format('00000000-0000-4000-8000-%s', lpad(n::text, 12, '0'))::uuid $$;
create function bench.project_id(u integer, p integer) returns uuid language sql immutable as
  $$ select format('%s-0000-4000-8000-%s', lpad(u::text, 8, '0'), lpad(p::text, 12, '0'))::uuid $$;

insert into public.focus_projects (id, user_id, name, created_at)
select bench.project_id(u, p), bench.user_id(u), 'project ' || p, now() - interval '400 days'
from generate_series(1, 6) u, generate_series(1, 5) p;

insert into public.focus_activity_blocks (id, user_id, started_at, ended_at, app_name, window_title, project_id,
                                          inferred_project_id, device_id, device_name)
select gen_random_uuid(), bench.user_id(u), t, t + interval '5 minutes', 'Code', 'file ' || s,
       case when s % 6 = 0 then null else bench.project_id(u, s % 5 + 1) end,
       case when s % 6 = 0 then bench.project_id(u, d % 5 + 1) end,
       case when d % 2 = 0 then 'laptop' else 'desk' end, case when d % 2 = 0 then '노트북' else '데스크톱' end
from generate_series(1, 6) u, generate_series(0, 364) d, generate_series(0, 109) s,
     lateral (select date_trunc('day', now()) - make_interval(days => d) + interval '9 hours' + make_interval(mins => 5 * s) as t) x;

insert into public.hanil (id, user_id, name, kind, status, project_id, first_day, last_day, total_minutes)
select gen_random_uuid(), bench.user_id(u), format('work %s-%s', d, e), 'work', case when d > 30 then 'done' else 'active' end,
       bench.project_id(u, e % 5 + 1), current_date - d, current_date - d, 120
from generate_series(1, 6) u, generate_series(0, 364) d, generate_series(1, 3) e;

insert into public.hanil_minutes (user_id, hanil_id, day, hour, minutes)
select h.user_id, h.id, h.last_day, 9 + hour, 20 from public.hanil h, generate_series(0, 2) hour;

insert into public.hanil_days (user_id, day, hours, work_minutes, rest_minutes, verdict, best_hour)
select bench.user_id(u), current_date - d, '[{"hour": 9, "away": 5, "active": 55, "level": 3}]', 480, 60, '집중한 하루', 10
from generate_series(1, 6) u, generate_series(0, 364) d;

insert into public.focus_reports (user_id, report_type, period_start, period_end, content, created_at)
select bench.user_id(u), 'daily', current_date - d, current_date - d, '{"verdict": "좋은 하루"}'::jsonb, now() - make_interval(days => d)
from generate_series(1, 6) u, generate_series(1, 365) d
union all
select bench.user_id(u), 'weekly', current_date - 7 * w, current_date - 7 * w + 6, '{"verdict": "좋은 주"}'::jsonb, now() - make_interval(days => 7 * w)
from generate_series(1, 6) u, generate_series(1, 52) w;

vacuum analyze;
