-- The tools the pgTAP tests share: pgTAP itself (in a schema of its own, so "public" holds only
-- what the migrations made), statements run as a signed-in user or the anonymous role the way
-- PostgREST runs them, procedure calls with PostgREST's argument passing, seeding rows past the
-- policies, and the contract cases of tests/contract/procedures.json.
create schema if not exists tap;
create extension if not exists pgtap schema tap;
create schema if not exists test;

-- From here on the statements run as PostgREST would run them for `who` (none: the anonymous
-- role), until the transaction or the surrounding block ends or the role is reset.
create or replace function test.become(who uuid) returns void
language plpgsql as $$
begin
  perform set_config('request.jwt.claims',
                     case when who is null then '{"role": "anon"}'
                          else json_build_object('sub', who, 'role', 'authenticated')::text end, true);
  execute format('set local role %I', case when who is null then 'anon' else 'authenticated' end);
end
$$;

-- The first column of the first row `query` answers when `who` runs it, as text, or "ERROR" and
-- the error code. Nothing of a failed statement stays.
create or replace function test.run_as(who uuid, query text) returns text
language plpgsql as $$
declare
  answer text;
begin
  perform test.become(who);
  execute query into answer;
  reset role;
  return answer;
exception when others then
  return 'ERROR ' || sqlstate;
end
$$;

-- ${day}, ${day-3}: a day key; ${at-1 09:30}: that day's time; ${now-90m}, ${now+2}: from now in
-- minutes or days. Days are those of the app's fixed +9 h zone.
create or replace function test.expand(value jsonb) returns jsonb
language plpgsql stable as $$
declare
  m text[];
  shift integer;
  today date := (now() at time zone interval '+09:00')::date;
begin
  case jsonb_typeof(value)
  when 'array' then
    return (select coalesce(jsonb_agg(test.expand(e) order by i), '[]') from jsonb_array_elements(value) with ordinality as x(e, i));
  when 'object' then
    return (select coalesce(jsonb_object_agg(k, test.expand(v)), '{}') from jsonb_each(value) as x(k, v));
  when 'string' then
    m := regexp_match(value #>> '{}', '^\$\{(day|at|now)([+-]\d{1,4})?(m)?(?: (\d\d):(\d\d))?\}$');
    if m is null then
      if value #>> '{}' like '${%' then raise exception 'unreadable date token %', value; end if;
      return value;
    end if;
    shift := coalesce(m[2]::integer, 0);
    if m[1] = 'now' and m[4] is null then
      return to_jsonb(now() + case when m[3] is null then make_interval(days => shift) else make_interval(mins => shift) end);
    elsif m[1] = 'day' and m[3] is null and m[4] is null then
      return to_jsonb(to_char(today + shift, 'YYYY-MM-DD'));
    elsif m[1] = 'at' and m[3] is null and m[4] is not null then
      return to_jsonb(((today + shift) + make_time(m[4]::integer, m[5]::integer, 0)) at time zone interval '+09:00');
    end if;
    raise exception 'unreadable date token %', value;
  else
    return value;
  end case;
end
$$;

-- The app's tables, those others point at first.
create or replace function test.tables_in_order() returns setof text
language sql stable as $$
  with recursive depth(relation, level) as (
    select c.oid, 0 from pg_class c where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
    union all
    select f.conrelid, d.level + 1
    from pg_constraint f join depth d on f.confrelid = d.relation
    where f.contype = 'f' and f.conrelid <> f.confrelid)
  select c.relname::text from depth d join pg_class c on c.oid = d.relation
  group by c.relname order by max(d.level), c.relname
$$;

-- Inserts {table: [row, …]} as the database's owner, past the policies; a row's missing columns
-- take their defaults.
create or replace function test.seed(tables jsonb) returns void
language plpgsql as $$
declare
  t text;
  r jsonb;
  columns text;
begin
  for t in select * from test.tables_in_order() loop
    for r in select test.expand(e) from jsonb_array_elements(coalesce(tables -> t, '[]')) e loop
      select string_agg(format('%I', k), ', ') into columns from jsonb_object_keys(r) k;
      execute format('insert into public.%I (%s) select %s from jsonb_populate_record(null::public.%I, $1)',
                     t, columns, columns, t) using r;
    end loop;
  end loop;
end
$$;

-- As test.seed, past the CHECKs of the seeded tables: a database whose rows were stored before a
-- CHECK existed and which got it since, not validated for them.
create or replace function test.seed_past_checks(tables jsonb) returns void
language plpgsql as $$
declare
  checks jsonb;
  k jsonb;
begin
  select coalesce(jsonb_agg(jsonb_build_object('t', c.conrelid::regclass::text, 'name', c.conname,
                                               'definition', regexp_replace(pg_get_constraintdef(c.oid), ' NOT VALID$', ''))), '[]')
    into checks
  from pg_constraint c
  where c.contype = 'c' and c.conrelid in (select to_regclass(format('public.%I', t)) from jsonb_object_keys(tables) t);
  for k in select * from jsonb_array_elements(checks) loop
    execute format('alter table %s drop constraint %I', k ->> 't', k ->> 'name');
  end loop;
  perform test.seed(tables);
  for k in select * from jsonb_array_elements(checks) loop
    execute format('alter table %s add constraint %I %s not valid', k ->> 't', k ->> 'name', k ->> 'definition');
  end loop;
end
$$;

create or replace function test.empty_tables() returns void
language plpgsql as $$
begin
  execute (select 'truncate ' || string_agg(format('public.%I', t), ', ') from test.tables_in_order() t);
end
$$;

-- A list in one order whatever order it came in, for comparing rows and answers as sets.
create or replace function test.sorted(list jsonb) returns jsonb
language sql immutable as $$
  select case when jsonb_typeof(list) = 'array'
              then (select coalesce(jsonb_agg(e order by e::text), '[]') from jsonb_array_elements(list) e)
              else list end
$$;

-- Every row of `t` (all users'), with only `columns`.
create or replace function test.rows(t text, columns text[]) returns jsonb
language plpgsql stable as $$
declare
  answer jsonb;
begin
  execute format('select coalesce(jsonb_agg(x order by x::text), ''[]'') from'
                 ' (select (select jsonb_object_agg(c, to_jsonb(r) -> c) from unnest($1) c) x from public.%I r) s', t)
    into answer using columns;
  return answer;
end
$$;

-- Calls public.`procedure` as `who` the way PostgREST does with a JSON body `args`: each argument
-- read from the body as the parameter's type, left out when the body has no such key. Answers
-- {"result": the JSON answer} (a set of rows as a list, nothing as null) or {"error": code}.
create or replace function test.call(who uuid, procedure text, args jsonb) returns jsonb
language plpgsql as $$
declare
  p pg_proc;
  definitions text;
  arguments text;
  query text;
  answer jsonb;
begin
  select * into strict p from pg_proc where oid = to_regproc('public.' || procedure);
  select string_agg(format('%I %s', n, format_type(ty, null)), ', '), string_agg(format('%I => a.%I', n, n), ', ')
    into definitions, arguments
  from unnest(p.proargnames, coalesce(p.proallargtypes, p.proargtypes::oid[]),
              coalesce(p.proargmodes, array_fill('i'::"char", array[cardinality(coalesce(p.proargnames, '{}'))]))) as x(n, ty, mode)
  where mode in ('i', 'b') and args ? n;
  query := case
    when p.proretset then format('select coalesce(jsonb_agg(to_jsonb(r)), ''[]'') from %s public.%I(%s) r',
                                 case when definitions is null then '' else format('jsonb_to_record($1) as a(%s),', definitions) end,
                                 procedure, coalesce(arguments, ''))
    when p.prorettype = 'void'::regtype then format('select null::jsonb from (select public.%I(%s) %s) x', procedure,
                                 coalesce(arguments, ''),
                                 case when definitions is null then '' else format('from jsonb_to_record($1) as a(%s)', definitions) end)
    else format('select to_jsonb(public.%I(%s)) %s', procedure, coalesce(arguments, ''),
                case when definitions is null then '' else format('from jsonb_to_record($1) as a(%s)', definitions) end)
  end;
  begin
    perform test.become(who);
    execute query into answer using args;
    reset role;
  exception when others then
    return jsonb_build_object('error', sqlstate, 'message', sqlerrm);
  end;
  return jsonb_build_object('result', answer);
end
$$;

create or replace function test.contract_plan(document jsonb) returns integer
language sql immutable as $$
  select coalesce(sum(1 + (select count(*) from jsonb_object_keys(coalesce(c -> 'rows', '{}')))), 0)::integer
  from jsonb_array_elements(document -> 'cases') c
$$;

-- Runs every case on empty tables: seeds its rows, makes its call as its user and compares the
-- answer (or the error code) and the rows it lists afterwards.
create or replace function test.contract(document jsonb) returns setof text
language plpgsql as $$
declare
  c jsonb;
  outcome jsonb;
  who uuid;
  t text;
  columns text[];
begin
  for c in select e from jsonb_array_elements(document -> 'cases') e loop
    perform test.empty_tables();
    if coalesce((c ->> 'seedPastChecks')::boolean, false) then
      perform test.seed_past_checks(coalesce(c -> 'seed', '{}'));
    else
      perform test.seed(coalesce(c -> 'seed', '{}'));
    end if;
    who := document -> 'users' ->> (c ->> 'as');
    outcome := test.call(who, c ->> 'call', coalesce(c -> 'args', '{}'));
    if c ? 'error' then
      return next tap.is(outcome ->> 'error', c ->> 'error', format('%s: error %s (%s)', c ->> 'name', c ->> 'error', outcome));
    else
      return next tap.is(test.sorted(outcome -> 'result'), test.sorted(c -> 'result'),
                         format('%s: answer (%s)', c ->> 'name', outcome));
    end if;
    for t in select jsonb_object_keys(coalesce(c -> 'rows', '{}')) loop
      select array_agg(distinct k) into columns from jsonb_array_elements(c -> 'rows' -> t) r, jsonb_object_keys(r) k;
      return next tap.is(test.rows(t, coalesce(columns, '{}')), test.sorted(c -> 'rows' -> t),
                         format('%s: rows of %s', c ->> 'name', t));
    end loop;
  end loop;
end
$$;
