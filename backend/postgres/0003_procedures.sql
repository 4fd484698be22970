-- The remote procedures the app calls under /rest/v1/rpc/<name>. Their answers and errors are
-- those of the local backend: an argument left out or of the wrong kind is 22023, a row the
-- caller does not have is P0002. Ids arrive as text and are checked here, so a malformed one is
-- the same 22023 as a missing one. Procedures that change rows the app may not change directly
-- run as their owner and touch only the caller's rows; the others run as the caller.
-- Safe to apply again: every function is replaced as it stands.

-- The procedures that run as their owner are owned by this role, not by whoever applies the
-- migrations: it cannot sign in, is no superuser, is held to the policies, and may change only
-- the columns those procedures change. The policies let it see every user's rows: each procedure
-- picks the caller's rows itself, and the contract cases try each with another user's row.
do $$
begin
  if not exists (select from pg_roles where rolname = 'corvel_procedure_owner') then
    create role corvel_procedure_owner nologin noinherit;
  elsif exists (select from pg_roles where rolname = 'corvel_procedure_owner'
                and (rolsuper or rolcanlogin or rolbypassrls or rolcreaterole or rolcreatedb or rolreplication)) then
    alter role corvel_procedure_owner nosuperuser nologin nobypassrls nocreaterole nocreatedb noreplication;
  end if;
  -- Giving it the procedures takes membership unless a superuser applies this: a database owner
  -- who may create roles grants it to themselves.
  if not pg_has_role(current_user, 'corvel_procedure_owner', 'member') then
    execute format('grant corvel_procedure_owner to %I', current_user);
  end if;
end
$$;
grant usage on schema auth, app_private to corvel_procedure_owner;
grant execute on function auth.uid() to corvel_procedure_owner;
revoke all on all tables in schema public from corvel_procedure_owner;
grant select, update (category) on table public.todos to corvel_procedure_owner;
grant select, insert (user_id, name, position), update (name, position) on table public.todo_categories
  to corvel_procedure_owner;
grant select, update (name, project_id, todo_id, status) on table public.hanil to corvel_procedure_owner;
grant select, update (status) on table public.hanil_suggestions to corvel_procedure_owner;
do $$
declare
  t text;
begin
  foreach t in array array['todos', 'todo_categories', 'hanil', 'hanil_suggestions'] loop
    execute format('drop policy if exists procedures on public.%I', t);
    execute format('create policy procedures on public.%I for all to corvel_procedure_owner using (true) with check (true)', t);
  end loop;
end
$$;

create or replace function app_private.caller() returns uuid
language plpgsql stable set search_path = '' as $$
declare
  v_user uuid := auth.uid();
begin
  if v_user is null then
    raise exception 'permission denied: sign in first' using errcode = '42501';
  end if;
  return v_user;
end
$$;

create or replace function app_private.bad_argument(p_procedure text, p_argument text) returns void
language plpgsql set search_path = '' as $$
begin
  raise exception '%: argument "%" is missing or of the wrong kind', p_procedure, p_argument
    using errcode = '22023';
end
$$;

create or replace function app_private.no_such(p_procedure text, p_what text) returns void
language plpgsql set search_path = '' as $$
begin
  raise exception '%: no such %', p_procedure, p_what using errcode = 'P0002';
end
$$;

-- The id in `p_value`, or 22023 when it is missing or no id (the nil id included).
create or replace function app_private.id_argument(p_procedure text, p_argument text, p_value text) returns uuid
language plpgsql set search_path = '' as $$
begin
  -- Read as an id only once it has an id's form, so no other error comes of it.
  if coalesce(p_value !~ '^\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}?$', true) then
    perform app_private.bad_argument(p_procedure, p_argument);
  elsif p_value::uuid = '00000000-0000-0000-0000-000000000000' then
    perform app_private.bad_argument(p_procedure, p_argument);
  end if;
  return p_value::uuid;
end
$$;

-- White space at both ends, as the apps trim names (Unicode blanks included).
create or replace function app_private.trimmed(p_text text) returns text
language sql immutable set search_path = '' as $$
  select regexp_replace(p_text,
    '^[\s\u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+|[\s\u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+$',
    '', 'g')
$$;

-- Renames a category on the caller's to-dos and category rows; answers how many to-dos changed.
create or replace function public.rename_todo_category(old_name text default null, new_name text default null)
returns integer
language plpgsql security definer set search_path = '' as $$
declare
  v_user uuid := app_private.caller();
  v_renamed integer;
begin
  if old_name is null then perform app_private.bad_argument('rename_todo_category', 'old_name'); end if;
  if new_name is null then perform app_private.bad_argument('rename_todo_category', 'new_name'); end if;
  update public.todos t set category = new_name where t.user_id = v_user and t.category = old_name;
  get diagnostics v_renamed = row_count;
  update public.todo_categories c set name = new_name where c.user_id = v_user and c.name = old_name;
  return v_renamed;
end
$$;

-- Puts the caller's categories in the order of `names` (texts only, each once); a name that so
-- far lived only on to-dos gets its own row. Answers how many names were ordered.
create or replace function public.reorder_todo_categories(names jsonb default null)
returns integer
language plpgsql security definer set search_path = '' as $$
declare
  v_user uuid := app_private.caller();
  v_order text[];
begin
  if names is null or jsonb_typeof(names) <> 'array' then
    perform app_private.bad_argument('reorder_todo_categories', 'names');
  end if;
  select coalesce(array_agg(n.name order by n.first), '{}') into v_order
  from (select e.value #>> '{}' as name, min(e.ordinality) as first
        from jsonb_array_elements(names) with ordinality as e(value, ordinality)
        where jsonb_typeof(e.value) = 'string'
        group by 1) n;
  update public.todo_categories c set position = array_position(v_order, c.name) - 1
  where c.user_id = v_user and c.name = any (v_order);
  insert into public.todo_categories (user_id, name, position)
  select v_user, o.name, o.ordinality - 1
  from unnest(v_order) with ordinality as o(name, ordinality)
  where not exists (select 1 from public.todo_categories c where c.user_id = v_user and c.name = o.name);
  return cardinality(v_order);
end
$$;

create or replace function public.hanil_rename(p_id text default null, p_name text default null)
returns void
language plpgsql security definer set search_path = '' as $$
declare
  v_user uuid := app_private.caller();
  v_name text := app_private.trimmed(p_name);
  v_id uuid;
begin
  if v_name is null or v_name = '' then perform app_private.bad_argument('hanil_rename', 'p_name'); end if;
  v_id := app_private.id_argument('hanil_rename', 'p_id', p_id);
  update public.hanil h set name = v_name where h.user_id = v_user and h.id = v_id;
  if not found then perform app_private.no_such('hanil_rename', 'work'); end if;
end
$$;

-- Links an episode to a project and a to-do of the caller; one left out is unlinked.
create or replace function public.hanil_move(p_id text default null, p_project_id text default null,
                                             p_todo_id text default null)
returns void
language plpgsql security definer set search_path = '' as $$
declare
  v_user uuid := app_private.caller();
  v_id uuid := app_private.id_argument('hanil_move', 'p_id', p_id);
  v_project uuid;
  v_todo uuid;
begin
  if p_project_id is not null then
    v_project := app_private.id_argument('hanil_move', 'p_project_id', p_project_id);
  end if;
  if p_todo_id is not null then
    v_todo := app_private.id_argument('hanil_move', 'p_todo_id', p_todo_id);
  end if;
  update public.hanil h set project_id = v_project, todo_id = v_todo where h.user_id = v_user and h.id = v_id;
  if not found then perform app_private.no_such('hanil_move', 'work'); end if;
end
$$;

create or replace function public.hanil_set_status(p_id text default null, p_status text default null)
returns void
language plpgsql security definer set search_path = '' as $$
declare
  v_user uuid := app_private.caller();
  v_id uuid;
begin
  if p_status is null or p_status not in ('active', 'done') then
    perform app_private.bad_argument('hanil_set_status', 'p_status');
  end if;
  v_id := app_private.id_argument('hanil_set_status', 'p_id', p_id);
  update public.hanil h set status = p_status where h.user_id = v_user and h.id = v_id;
  if not found then perform app_private.no_such('hanil_set_status', 'work'); end if;
end
$$;

-- Records what the user did with a suggestion. Nothing is made from it here: making a to-do or a
-- project from a suggestion takes the server's organiser, so the answer names nothing made.
create or replace function public.hanil_suggestion_act(p_id text default null, p_action text default null,
                                                       p_title text default null)
returns uuid
language plpgsql security definer set search_path = '' as $$
declare
  v_user uuid := app_private.caller();
  v_id uuid := app_private.id_argument('hanil_suggestion_act', 'p_id', p_id);
begin
  if p_action is null or p_action not in ('open', 'added', 'folded', 'rejected') then
    perform app_private.bad_argument('hanil_suggestion_act', 'p_action');
  end if;
  update public.hanil_suggestions s set status = p_action where s.user_id = v_user and s.id = v_id;
  if not found then perform app_private.no_such('hanil_suggestion_act', 'suggestion'); end if;
  return null;
end
$$;

-- Organising work episodes takes the server's AI: the request is declined, and the app then
-- asks for an AI connection.
create or replace function public.hanil_request_now() returns boolean
language sql stable set search_path = '' as $$
  select false
$$;

create or replace function public.hanil_status()
returns table (has_pipeline boolean, stalled_reason text, processed_until timestamptz, migrate_done boolean)
language sql stable set search_path = '' as $$
  select false, null::text, null::timestamptz, true
$$;

-- Minutes of the caller's activity blocks per project (its own, else the inferred one) in each of
-- the last `p_weeks` weeks of seven days; the last index is the week up to now. Seconds are
-- counted whole (in floating point, exact for whole seconds, as numeric math costs a year's
-- reads their time), and a week's sum is rounded half away from zero.
create or replace function public.project_week_minutes(p_weeks integer default 4)
returns table (project_id text, week_index integer, minutes bigint)
language plpgsql stable set search_path = '' as $$
declare
  v_now timestamptz := now();
  v_start timestamptz;
begin
  if p_weeks is null or p_weeks < 1 or p_weeks > 52 then
    raise exception 'project_week_minutes: argument "p_weeks" is missing or of the wrong kind'
      using errcode = '22023';
  end if;
  v_start := v_now - make_interval(days => 7 * p_weeks);
  -- Blocks of two computers that overlap count once: within a project and week, a block that
  -- starts before every earlier one has ended joins their stretch, and each stretch counts whole.
  -- The stretches are the union of the blocks as open ranges (one that starts where another
  -- ends is a stretch of its own), which range_agg makes without sorting every block as windows do.
  return query
  select s.project::text, s.week, round((sum(s.seconds) / 60)::numeric)::bigint
  from (select g.project, g.week, trunc(date_part('epoch', pg_catalog.upper(r.stretch) - pg_catalog.lower(r.stretch))) as seconds
        from (select b.project, b.week, pg_catalog.range_agg(pg_catalog.tstzrange(b.started_at, b.ended_at, '()')) as stretches
              from (select coalesce(f.project_id, f.inferred_project_id) as project,
                           least(p_weeks - 1, floor(date_part('epoch', f.started_at - v_start))::bigint / 604800)::integer as week,
                           f.started_at, f.ended_at
                    from public.focus_activity_blocks f
                    where f.user_id = (select auth.uid())
                      and f.started_at >= v_start and f.started_at < v_now and f.ended_at > f.started_at
                      -- A block stored before its end had to be finite would make the sum fail for weeks.
                      and isfinite(f.ended_at)
                      and coalesce(f.project_id, f.inferred_project_id) is not null) b
              group by b.project, b.week) g
        cross join lateral pg_catalog.unnest(g.stretches) as r(stretch)) s
  group by s.project, s.week
  having sum(s.seconds) > 0
  order by 1, 2;
end
$$;

-- Only a signed-in caller runs a procedure.
revoke all on function
  public.rename_todo_category(text, text), public.reorder_todo_categories(jsonb),
  public.hanil_rename(text, text), public.hanil_move(text, text, text), public.hanil_set_status(text, text),
  public.hanil_suggestion_act(text, text, text), public.hanil_request_now(), public.hanil_status(),
  public.project_week_minutes(integer)
  from public, anon, authenticated;
grant execute on function
  public.rename_todo_category(text, text), public.reorder_todo_categories(jsonb),
  public.hanil_rename(text, text), public.hanil_move(text, text, text), public.hanil_set_status(text, text),
  public.hanil_suggestion_act(text, text, text), public.hanil_request_now(), public.hanil_status(),
  public.project_week_minutes(integer)
  to authenticated;
revoke all on all functions in schema app_private from public, anon, authenticated;
grant execute on function app_private.caller(), app_private.bad_argument(text, text), app_private.no_such(text, text),
  app_private.id_argument(text, text, text), app_private.trimmed(text)
  to corvel_procedure_owner;
-- A new owner must be able to create in the schema, unless a superuser gives it: for the moment
-- of the handing over only.
grant create on schema public to corvel_procedure_owner;
alter function public.rename_todo_category(text, text) owner to corvel_procedure_owner;
alter function public.reorder_todo_categories(jsonb) owner to corvel_procedure_owner;
alter function public.hanil_rename(text, text) owner to corvel_procedure_owner;
alter function public.hanil_move(text, text, text) owner to corvel_procedure_owner;
alter function public.hanil_set_status(text, text) owner to corvel_procedure_owner;
alter function public.hanil_suggestion_act(text, text, text) owner to corvel_procedure_owner;
revoke create on schema public from corvel_procedure_owner;
