-- The tables and views the app reads and writes, with their keys and the indexes its filters use.
-- Every row belongs to the user in "user_id", filled from the caller's token when the app leaves
-- it out. Ids are made by the app where it creates the row, so a repeated create is the same row.
-- Safe to apply again: nothing here changes what is already there.
--
-- What is plainly invalid (a time or day that is not finite, an end before its start, minutes
-- outside a day, NaN) is refused by named CHECKs, each written after its table as
--   alter table public.<t> drop constraint if exists <name>, add constraint <name> check (<expr>) not valid;
-- so a database made before a CHECK existed gets it when this file is applied again. A CHECK
-- holds for every write at once; the rows already stored are checked at the end of this file,
-- and rows that break one are kept and named in a warning, the CHECK left unvalidated for them.
-- The expressions keep to what the local backend's SQLite tables can say as well: comparisons,
-- between, is [not] null, and/or/not, in (literals), isfinite(instant or day), <> 'NaN'.
-- A number with no range of its own stays finite and within what the app reads exactly as a
-- double: between -1e15 and 1e15 (NaN and infinity would read back as texts no reader takes).

-- Helpers the procedures and triggers use; the REST layer does not serve this schema.
create schema if not exists app_private;

create table if not exists public.app_config (
  platform text not null,
  min_version text not null,
  latest_version text,
  update_url text,
  message text,
  constraint app_config_pkey primary key (platform)
);

create table if not exists public.goals (
  id uuid not null default gen_random_uuid(),
  user_id uuid not null default auth.uid(),
  title text not null,
  description text,
  type text not null,
  year integer not null,
  percentage numeric,
  monthly_status jsonb,
  monthly_progress jsonb,
  target_value numeric,
  target_unit text,
  target_date date,
  target_date_source text,
  priority_rank integer,
  status text not null default 'active',
  created_at timestamptz not null default now(),
  constraint goals_pkey primary key (id),
  -- What rows of the same user point at.
  constraint goals_user_id_id_key unique (user_id, id)
);
alter table public.goals drop constraint if exists goals_finite,
  add constraint goals_finite check (isfinite(target_date) and isfinite(created_at)) not valid;
alter table public.goals drop constraint if exists goals_percentage_range,
  add constraint goals_percentage_range check (percentage <> 'NaN' and percentage between 0 and 100) not valid;
alter table public.goals drop constraint if exists goals_target_value_finite,
  add constraint goals_target_value_finite check (target_value <> 'NaN'
    and target_value between -1e15 and 1e15) not valid;
create index if not exists goals_user_status_created on public.goals (user_id, status, created_at);

create table if not exists public.year_goal_texts (
  id uuid not null default gen_random_uuid(),
  user_id uuid not null default auth.uid(),
  year integer not null,
  content text,
  created_at timestamptz not null default now(),
  constraint year_goal_texts_pkey primary key (id)
);
alter table public.year_goal_texts drop constraint if exists year_goal_texts_finite,
  add constraint year_goal_texts_finite check (isfinite(created_at)) not valid;
create index if not exists year_goal_texts_user_year on public.year_goal_texts (user_id, year);

create table if not exists public.focus_projects (
  id uuid not null default gen_random_uuid(),
  user_id uuid not null default auth.uid(),
  name text not null,
  color text,
  goal_id uuid,
  mapping_rules jsonb not null default '[]',
  status text not null default 'active',
  description text,
  stage text,
  stage_changed_at timestamptz,
  priority text,
  sort_order bigint,
  revisit_on date,
  tracked boolean,
  kpi_note text,
  memo text,
  created_at timestamptz not null default now(),
  constraint focus_projects_pkey primary key (id),
  constraint focus_projects_user_id_id_key unique (user_id, id),
  -- A goal that goes leaves its projects without one.
  constraint focus_projects_goal_fkey foreign key (user_id, goal_id)
    references public.goals (user_id, id) on delete set null (goal_id)
);
alter table public.focus_projects drop constraint if exists focus_projects_finite,
  add constraint focus_projects_finite check (isfinite(stage_changed_at)
    and isfinite(revisit_on) and isfinite(created_at)) not valid;
create index if not exists focus_projects_user_created on public.focus_projects (user_id, created_at);

create table if not exists public.todos (
  id uuid not null default gen_random_uuid(),
  user_id uuid not null default auth.uid(),
  title text not null,
  memo text,
  is_completed boolean not null default false,
  urgency text,
  due_date timestamptz,
  category text,
  goal_id uuid,
  source text not null default 'user',
  reminder_offset text,
  reminder_source text,
  status text not null default 'active',
  status_changed_at timestamptz,
  is_active boolean not null default false,
  position double precision,
  created_at timestamptz not null default now(),
  -- Stamped on every write by todos_stamp_updated_at.
  updated_at timestamptz not null default now(),
  constraint todos_pkey primary key (id),
  constraint todos_user_id_id_key unique (user_id, id),
  constraint todos_goal_fkey foreign key (user_id, goal_id)
    references public.goals (user_id, id) on delete set null (goal_id)
);
alter table public.todos drop constraint if exists todos_finite,
  add constraint todos_finite check (isfinite(due_date) and isfinite(status_changed_at)
    and isfinite(created_at) and isfinite(updated_at)) not valid;
alter table public.todos drop constraint if exists todos_position_finite,
  add constraint todos_position_finite check (position <> 'NaN'
    and position between -1e15 and 1e15) not valid;
-- Orders the app sends newest first with nulls last: the index holds them in that order.
create index if not exists todos_user_created on public.todos (user_id, created_at desc nulls last);
create index if not exists todos_user_completed_updated on public.todos (user_id, is_completed, updated_at desc nulls last);
create index if not exists todos_user_active_position on public.todos (user_id, is_active, position);

create table if not exists public.todo_categories (
  id uuid not null default gen_random_uuid(),
  user_id uuid not null default auth.uid(),
  name text not null,
  position integer not null default 0,
  created_at timestamptz not null default now(),
  constraint todo_categories_pkey primary key (id)
);
alter table public.todo_categories drop constraint if exists todo_categories_finite,
  add constraint todo_categories_finite check (isfinite(created_at)) not valid;
create index if not exists todo_categories_user_name on public.todo_categories (user_id, name);

-- The app's own blocks and those of the user's other computers. A block keeps the project ids it
-- was uploaded with: a computer that was offline while a project was deleted elsewhere still has
-- to upload its blocks, so they carry no foreign key that would refuse them.
create table if not exists public.focus_activity_blocks (
  id uuid not null,
  user_id uuid not null default auth.uid(),
  started_at timestamptz not null,
  ended_at timestamptz not null,
  app_name text not null,
  window_title text,
  url text,
  ocr_summary text,
  project_id uuid,
  source text not null default 'mac',
  activity_summary text,
  activity_confidence double precision,
  inferred_project_id uuid,
  pinned boolean not null default false,
  work_context text,
  device_id text,
  device_name text,
  input_minutes integer[],
  created_at timestamptz not null default now(),
  constraint focus_activity_blocks_pkey primary key (id)
);
alter table public.focus_activity_blocks drop constraint if exists focus_activity_blocks_finite,
  add constraint focus_activity_blocks_finite check (isfinite(started_at)
    and isfinite(ended_at) and isfinite(created_at)) not valid;
alter table public.focus_activity_blocks drop constraint if exists focus_activity_blocks_ends_after_start,
  add constraint focus_activity_blocks_ends_after_start check (ended_at >= started_at) not valid;
alter table public.focus_activity_blocks drop constraint if exists focus_activity_blocks_confidence_finite,
  add constraint focus_activity_blocks_confidence_finite check (activity_confidence <> 'NaN'
    and activity_confidence between -1e15 and 1e15) not valid;
create index if not exists focus_activity_blocks_user_started
  on public.focus_activity_blocks (user_id, started_at);

create table if not exists public.focus_devices (
  id uuid not null default gen_random_uuid(),
  user_id uuid not null default auth.uid(),
  device_id text not null,
  name text not null,
  model text,
  app_version text,
  last_seen_at timestamptz not null,
  created_at timestamptz not null default now(),
  constraint focus_devices_pkey primary key (id),
  -- The upsert target of a computer's heartbeat.
  constraint focus_devices_user_id_device_id_key unique (user_id, device_id)
);
alter table public.focus_devices drop constraint if exists focus_devices_finite,
  add constraint focus_devices_finite check (isfinite(last_seen_at) and isfinite(created_at)) not valid;

create table if not exists public.companion_events (
  id uuid not null default gen_random_uuid(),
  user_id uuid not null default auth.uid(),
  surface text not null,
  event_type text not null,
  target_kind text,
  target_id uuid,
  payload jsonb,
  created_at timestamptz not null default now(),
  constraint companion_events_pkey primary key (id)
);
alter table public.companion_events drop constraint if exists companion_events_finite,
  add constraint companion_events_finite check (isfinite(created_at)) not valid;
create index if not exists companion_events_user_target
  on public.companion_events (user_id, surface, event_type, target_id);

create table if not exists public.daily_time_blocks (
  id uuid not null default gen_random_uuid(),
  user_id uuid not null default auth.uid(),
  plan_date date not null,
  start_minute integer not null,
  end_minute integer not null,
  todo_id uuid,
  title text,
  project_id uuid,
  note text,
  created_at timestamptz not null default now(),
  constraint daily_time_blocks_pkey primary key (id),
  -- A block outlives its to-do and project: it keeps its title.
  constraint daily_time_blocks_todo_fkey foreign key (user_id, todo_id)
    references public.todos (user_id, id) on delete set null (todo_id),
  constraint daily_time_blocks_project_fkey foreign key (user_id, project_id)
    references public.focus_projects (user_id, id) on delete set null (project_id)
);
alter table public.daily_time_blocks drop constraint if exists daily_time_blocks_finite,
  add constraint daily_time_blocks_finite check (isfinite(plan_date) and isfinite(created_at)) not valid;
alter table public.daily_time_blocks drop constraint if exists daily_time_blocks_minutes_of_day,
  add constraint daily_time_blocks_minutes_of_day check (start_minute between 0 and 1440
    and end_minute between 0 and 1440) not valid;
alter table public.daily_time_blocks drop constraint if exists daily_time_blocks_ends_after_start,
  add constraint daily_time_blocks_ends_after_start check (end_minute >= start_minute) not valid;
create index if not exists daily_time_blocks_user_day
  on public.daily_time_blocks (user_id, plan_date, start_minute);

create table if not exists public.focus_reports (
  id uuid not null default gen_random_uuid(),
  user_id uuid not null default auth.uid(),
  report_type text not null,
  period_start date not null,
  period_end date not null,
  content jsonb not null,
  created_at timestamptz not null default now(),
  constraint focus_reports_pkey primary key (id)
);
alter table public.focus_reports drop constraint if exists focus_reports_finite,
  add constraint focus_reports_finite check (isfinite(period_start)
    and isfinite(period_end) and isfinite(created_at)) not valid;
alter table public.focus_reports drop constraint if exists focus_reports_ends_after_start,
  add constraint focus_reports_ends_after_start check (period_end >= period_start) not valid;
create index if not exists focus_reports_user_created on public.focus_reports (user_id, created_at desc nulls last);
create index if not exists focus_reports_user_type_period
  on public.focus_reports (user_id, report_type, period_start);

-- Work episodes and what is made of them are written by the server's organiser; the app reads
-- them and changes them only through the procedures.
create table if not exists public.hanil (
  id uuid not null default gen_random_uuid(),
  user_id uuid not null default auth.uid(),
  name text not null,
  summary text,
  kind text not null,
  status text not null default 'active',
  project_id uuid,
  todo_id uuid,
  category text,
  first_day date,
  last_day date,
  total_minutes numeric not null default 0,
  cues text[],
  locked text[],
  created_at timestamptz not null default now(),
  constraint hanil_pkey primary key (id),
  constraint hanil_user_id_id_key unique (user_id, id),
  constraint hanil_project_fkey foreign key (user_id, project_id)
    references public.focus_projects (user_id, id) on delete set null (project_id),
  constraint hanil_todo_fkey foreign key (user_id, todo_id)
    references public.todos (user_id, id) on delete set null (todo_id)
);
alter table public.hanil drop constraint if exists hanil_finite,
  add constraint hanil_finite check (isfinite(first_day)
    and isfinite(last_day) and isfinite(created_at)) not valid;
alter table public.hanil drop constraint if exists hanil_ends_after_start,
  add constraint hanil_ends_after_start check (last_day >= first_day) not valid;
alter table public.hanil drop constraint if exists hanil_total_minutes_range,
  add constraint hanil_total_minutes_range check (total_minutes <> 'NaN'
    and total_minutes between 0 and 1e15) not valid;
create index if not exists hanil_user_last_day on public.hanil (user_id, last_day desc nulls last);
create index if not exists hanil_user_status_last_day on public.hanil (user_id, status, last_day desc nulls last);

create table if not exists public.hanil_minutes (
  user_id uuid not null default auth.uid(),
  hanil_id uuid not null,
  day date not null,
  hour integer not null,
  minutes numeric not null,
  created_at timestamptz not null default now(),
  constraint hanil_minutes_pkey primary key (hanil_id, day, hour),
  -- An episode's minutes go with it.
  constraint hanil_minutes_hanil_fkey foreign key (user_id, hanil_id)
    references public.hanil (user_id, id) on delete cascade
);
alter table public.hanil_minutes drop constraint if exists hanil_minutes_finite,
  add constraint hanil_minutes_finite check (isfinite(day) and isfinite(created_at)) not valid;
alter table public.hanil_minutes drop constraint if exists hanil_minutes_hour_of_day,
  add constraint hanil_minutes_hour_of_day check (hour between 0 and 23) not valid;
alter table public.hanil_minutes drop constraint if exists hanil_minutes_minutes_of_hour,
  add constraint hanil_minutes_minutes_of_hour check (minutes <> 'NaN' and minutes between 0 and 60) not valid;
create index if not exists hanil_minutes_user_day on public.hanil_minutes (user_id, day);

create table if not exists public.hanil_days (
  user_id uuid not null default auth.uid(),
  day date not null,
  hours jsonb,
  allocation jsonb,
  work_minutes numeric not null default 0,
  rest_minutes numeric not null default 0,
  calendar jsonb,
  verdict text,
  best_hour integer,
  created_at timestamptz not null default now(),
  constraint hanil_days_pkey primary key (user_id, day)
);
alter table public.hanil_days drop constraint if exists hanil_days_finite,
  add constraint hanil_days_finite check (isfinite(day) and isfinite(created_at)) not valid;
alter table public.hanil_days drop constraint if exists hanil_days_minutes_of_day,
  add constraint hanil_days_minutes_of_day check (work_minutes <> 'NaN' and work_minutes between 0 and 1440
    and rest_minutes <> 'NaN' and rest_minutes between 0 and 1440) not valid;
alter table public.hanil_days drop constraint if exists hanil_days_best_hour_of_day,
  add constraint hanil_days_best_hour_of_day check (best_hour between 0 and 23) not valid;
create index if not exists hanil_days_user_day on public.hanil_days (user_id, day desc nulls last);

create table if not exists public.hanil_suggestions (
  id uuid not null default gen_random_uuid(),
  user_id uuid not null default auth.uid(),
  kind text not null,
  title text not null,
  hanil_ids uuid[],
  project_id uuid,
  minutes numeric not null default 0,
  day date not null,
  status text not null default 'open',
  created_at timestamptz not null default now(),
  constraint hanil_suggestions_pkey primary key (id),
  constraint hanil_suggestions_project_fkey foreign key (user_id, project_id)
    references public.focus_projects (user_id, id) on delete set null (project_id)
);
alter table public.hanil_suggestions drop constraint if exists hanil_suggestions_finite,
  add constraint hanil_suggestions_finite check (isfinite(day) and isfinite(created_at)) not valid;
alter table public.hanil_suggestions drop constraint if exists hanil_suggestions_minutes_range,
  add constraint hanil_suggestions_minutes_range check (minutes <> 'NaN'
    and minutes between 0 and 1e15) not valid;
create index if not exists hanil_suggestions_user_status_day
  on public.hanil_suggestions (user_id, status, day desc nulls last);

-- Calendar events the server copies from the user's calendars, under the calendar's own ids:
-- one meeting shared by two accounts is a row of each.
create table if not exists public.synced_events (
  id text not null default gen_random_uuid()::text,
  user_id uuid not null default auth.uid(),
  title text,
  start_time timestamptz not null,
  end_time timestamptz not null,
  created_at timestamptz not null default now(),
  constraint synced_events_pkey primary key (user_id, id)
);
alter table public.synced_events drop constraint if exists synced_events_finite,
  add constraint synced_events_finite check (isfinite(start_time)
    and isfinite(end_time) and isfinite(created_at)) not valid;
alter table public.synced_events drop constraint if exists synced_events_ends_after_start,
  add constraint synced_events_ends_after_start check (end_time >= start_time) not valid;
create index if not exists synced_events_user_start on public.synced_events (user_id, start_time);

-- The calendar connection; the server's sign-in with the calendar provider fills it.
create table if not exists public.google_tokens (
  user_id uuid not null default auth.uid(),
  email text,
  enabled_calendar_ids text[],
  created_at timestamptz not null default now(),
  constraint google_tokens_pkey primary key (user_id)
);
alter table public.google_tokens drop constraint if exists google_tokens_finite,
  add constraint google_tokens_finite check (isfinite(created_at)) not valid;

create table if not exists public.user_settings (
  user_id uuid not null default auth.uid(),
  project_review jsonb,
  created_at timestamptz not null default now(),
  constraint user_settings_pkey primary key (user_id)
);
alter table public.user_settings drop constraint if exists user_settings_finite,
  add constraint user_settings_finite check (isfinite(created_at)) not valid;

create table if not exists public.project_reviews (
  id uuid not null default gen_random_uuid(),
  user_id uuid not null default auth.uid(),
  started_at timestamptz not null,
  finished_at timestamptz not null,
  snapshot jsonb not null,
  changes text[] not null default '{}',
  created_at timestamptz not null default now(),
  constraint project_reviews_pkey primary key (id)
);
alter table public.project_reviews drop constraint if exists project_reviews_finite,
  add constraint project_reviews_finite check (isfinite(started_at)
    and isfinite(finished_at) and isfinite(created_at)) not valid;
alter table public.project_reviews drop constraint if exists project_reviews_ends_after_start,
  add constraint project_reviews_ends_after_start check (finished_at >= started_at) not valid;
create index if not exists project_reviews_user_finished on public.project_reviews (user_id, finished_at desc nulls last);

-- A to-do's "updated_at" is the server's time of its last write, whatever the client sent.
create or replace function app_private.todos_stamp_updated_at() returns trigger
language plpgsql set search_path = '' as $$
begin
  new.updated_at := now();
  return new;
end
$$;
create or replace trigger todos_stamp_updated_at before insert or update on public.todos
  for each row execute function app_private.todos_stamp_updated_at();

-- The rows already stored meet the CHECKs added above, unless they were written before a CHECK
-- existed: a constraint is validated once no row breaks it, and rows that do are kept (nothing
-- of a user's is dropped by a migration) and named here for whoever runs the backend.
do $$
declare
  c record;
begin
  for c in select r.relname, k.conname from pg_constraint k join pg_class r on r.oid = k.conrelid
           where r.relnamespace = 'public'::regnamespace and not k.convalidated order by 1, 2 loop
    begin
      execute format('alter table public.%I validate constraint %I', c.relname, c.conname);
    exception when check_violation or foreign_key_violation then
      raise warning 'rows of % stored earlier break % and are kept; new writes must meet it', c.relname, c.conname;
    end;
  end loop;
end
$$;
