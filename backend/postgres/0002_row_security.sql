-- Who sees and changes which rows. A signed-in user (role "authenticated", their id in the
-- token's subject, auth.uid()) reads and writes only rows whose "user_id" is theirs, and a row
-- written for anyone else is refused. The anonymous role reads the update check's row and
-- nothing else. Each role gets only the statements the app sends on that table; what the app
-- changes through a procedure is not writable directly. Neither role makes tables, temporary
-- ones included, and no function runs for PUBLIC unless granted.
-- Safe to apply again: the policies are made anew and the grants set exactly.

do $$
declare
  t text;
begin
  foreach t in array array[
    'companion_events', 'daily_time_blocks', 'focus_activity_blocks', 'focus_devices', 'focus_projects',
    'focus_reports', 'goals', 'google_tokens', 'hanil', 'hanil_days', 'hanil_minutes', 'hanil_suggestions',
    'project_reviews', 'synced_events', 'todo_categories', 'todos', 'user_settings', 'year_goal_texts']
  loop
    execute format('alter table public.%I enable row level security', t);
    execute format('drop policy if exists owner on public.%I', t);
    -- The id is read once per statement, not per row, so the owner's index serves the filter.
    execute format('create policy owner on public.%I for all to authenticated'
                   ' using (user_id = (select auth.uid())) with check (user_id = (select auth.uid()))', t);
    execute format('revoke all on table public.%I from public, anon, authenticated', t);
  end loop;
end
$$;

-- Read by everyone, signed in or not; written only by whoever runs the backend.
alter table public.app_config enable row level security;
drop policy if exists readable on public.app_config;
create policy readable on public.app_config for select to anon, authenticated using (true);
revoke all on table public.app_config from public, anon, authenticated;
grant select on table public.app_config to anon, authenticated;

-- The statements the app sends, table by table.
grant select, insert on table public.companion_events to authenticated;
grant select, insert, update, delete on table public.daily_time_blocks to authenticated;
-- Blocks are uploaded once and never changed by a computer.
grant select, insert on table public.focus_activity_blocks to authenticated;
grant select, insert, update on table public.focus_devices to authenticated;
grant select, insert, update, delete on table public.focus_projects to authenticated;
grant select on table public.focus_reports to authenticated;
grant select, insert, update on table public.goals to authenticated;
grant select, update on table public.google_tokens to authenticated;
grant select on table public.hanil, public.hanil_days, public.hanil_minutes, public.hanil_suggestions
  to authenticated;
grant select, insert on table public.project_reviews to authenticated;
grant select on table public.synced_events to authenticated;
grant select on table public.todo_categories to authenticated;
grant select, insert, update, delete on table public.todos to authenticated;
grant select, insert, update on table public.user_settings to authenticated;
grant select on table public.year_goal_texts to authenticated;

-- The helpers are called from the procedures only.
revoke all on schema app_private from public, anon, authenticated;
revoke all on all functions in schema app_private from public, anon, authenticated;

-- A function added later is run by nobody until it is granted, as those above are.
alter default privileges revoke execute on functions from public;
-- A request role makes no tables of its own, temporary ones included. Every role has them only
-- through PUBLIC, so they go for all: a role that needs them is granted them by name.
do $$
begin
  execute format('revoke temporary on database %I from public, anon, authenticated', current_database());
end
$$;
