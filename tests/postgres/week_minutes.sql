-- How project_week_minutes counts stretches, where the contract's whole minutes cannot show it:
-- blocks that touch are stretches of their own, each counted in whole seconds (twelve of 7.9 s
-- make 84 s, a minute, not the 94 s they span); a block that runs on past a week's end counts in
-- its own week only; blocks that start together join one stretch whatever their ends.
set search_path = public, tap;
begin;
select plan(1);

insert into public.focus_activity_blocks (id, user_id, started_at, ended_at, app_name, project_id)
select gen_random_uuid(), 'aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa', b.started_at, b.ended_at, 'Code', b.project
from (select '40000000-0000-4000-8000-000000000001'::uuid as project,
             now() - interval '2 hours' + i * interval '7.9 seconds' as started_at,
             now() - interval '2 hours' + (i + 1) * interval '7.9 seconds' as ended_at
      from generate_series(0, 11) i
      union all
      -- the second of four weeks starts 21 days ago
      select '40000000-0000-4000-8000-000000000002', now() - interval '21 days' + s, now() - interval '21 days' + e
      from (values (interval '-10 minutes', interval '40 minutes'), (interval '10 minutes', interval '20 minutes')) v(s, e)
      union all
      select '40000000-0000-4000-8000-000000000003', now() - interval '1 hour' + s, now() - interval '1 hour' + e
      from (values (interval '0 minutes', interval '10 minutes'), (interval '0 minutes', interval '40 minutes'),
                   (interval '20 minutes', interval '30 minutes'), (interval '40 minutes', interval '50 minutes')) v(s, e)) b;

select is(test.run_as('aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa',
                      'select jsonb_agg(r)::text from public.project_week_minutes(4) r')::jsonb,
          jsonb_build_array(
            jsonb_build_object('project_id', '40000000-0000-4000-8000-000000000001', 'week_index', 3, 'minutes', 1),
            jsonb_build_object('project_id', '40000000-0000-4000-8000-000000000002', 'week_index', 0, 'minutes', 50),
            jsonb_build_object('project_id', '40000000-0000-4000-8000-000000000002', 'week_index', 1, 'minutes', 10),
            jsonb_build_object('project_id', '40000000-0000-4000-8000-000000000003', 'week_index', 3, 'minutes', 50)),
          'stretches are counted within their week, touching ones apart, each in whole seconds');

select * from finish();
rollback;
